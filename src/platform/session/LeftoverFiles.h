#pragma once

#include <QString>
#include <QStringList>

namespace vellaro {

// What interrupted writes of the files the program keeps left behind, in
// the folders they live in: the temporaries of writers that are gone, whose
// names say whose they are. Removed at start; each store also removes its
// own file's as it reads it.
class LeftoverFiles {
public:
    LeftoverFiles() = delete;

    struct Folders {
        QString data;       // $XDG_DATA_HOME/Vellaro
        QString config;     // $XDG_CONFIG_HOME/Vellaro
        QString configHome; // $XDG_CONFIG_HOME, for the autostart entry
        static Folders ofThisUser();
    };

    // Returns the paths removed; each is logged.
    static QStringList remove(const Folders& folders = Folders::ofThisUser());
};

} // namespace vellaro
