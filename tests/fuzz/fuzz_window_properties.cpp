// What a client window's properties say, on any bytes: values of the wrong
// format are ignored, lists hold whole 32-bit values only, and the pid that
// may speak for the window is the server's or none.
#include "FuzzCheck.h"
#include "platform/windows/VerifiedLocalPid.h"
#include "platform/windows/X11WindowReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace vellaro;

namespace {

// Takes one property off the front: type (1 byte), format (1 byte), length
// (1 byte), then that many bytes of value.
X11PropertyValue take(const std::uint8_t*& data, std::size_t& size) {
    if (size < 3)
        return {};
    X11PropertyValue value{data[0], data[1], {}};
    const std::size_t length = std::min<std::size_t>(data[2], size - 3);
    value.value = QByteArray(reinterpret_cast<const char*>(data + 3), qsizetype(length));
    data += 3 + length;
    size -= 3 + length;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    X11WindowReader::ClientValues values;
    for (X11PropertyValue* property :
         {&values.owner.gtk, &values.owner.kde, &values.owner.wmClass, &values.owner.pid,
          &values.netName, &values.name, &values.types, &values.states, &values.wmState,
          &values.clientMachine})
        *property = take(data, size);
    if (size >= 4)
        std::memcpy(&values.resourcePid, data, 4);

    const std::uint32_t utf8String = 7;
    const X11WindowReader::ClientProperties client =
        X11WindowReader::parseClient(values, utf8String);
    FUZZ_CHECK(client.types.size() ==
               (values.types.format == 32 ? std::size_t(values.types.value.size() / 4) : 0));
    FUZZ_CHECK(values.resourcePid == 0 || client.owner.pid == values.resourcePid);
    FUZZ_CHECK(!client.clientMachine.contains('\0'));
    const std::uint32_t local =
        verifiedLocalPid(client.resourcePid, client.claimedPid, client.clientMachine, "host");
    FUZZ_CHECK(local == 0 || local == values.resourcePid);
    FUZZ_CHECK(local == 0 || client.clientMachine == "host");
    return 0;
}
