vellaro_add_test(settings_tests LABEL unit QT_MAIN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsCodingTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/PreferenceEditsTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SectionEditsTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/PresetEditsTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ActionEditsTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ClipboardEditsTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SettingsFileMergeTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HotKeyTextTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/LogCapture.h
    LIBS vellaro_model vellaro_test_support)
