/*
 * Builds the sound section's rows from the audio system's mirror of its sinks, and sends volume,
 * mute and default-output writes back to the server. refresh copies the mirror into devices_,
 * volume_ and muted_, and keeps a most-recent-first list of default outputs. items turns that
 * state into rows, with shownDevices choosing which outputs fit. Commands count their writes in
 * flight so that quick taps build on what was asked for, and afterWrites refreshes and calls
 * changed once the last completion is back. Every callback reaches the provider only through a
 * weak pointer to self_, so a completion that arrives after destruction does nothing.
 */
#include "features/sound/SoundProvider.h"

#include "model/MenuDataSource.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(soundLog, "vellaro.sound")

bool containsAny(const QString& text, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const char* part) { return text.contains(QLatin1String(part)); });
}

// Which of `devices` get a row when only `room` rows fit, in the server's
// order: all when they fit; else the default and the most recently used,
// one row kept for saying how many are left out.
std::vector<const SoundProvider::Device*>
shownDevices(const std::vector<SoundProvider::Device>& devices, const std::vector<QString>& recent,
             std::size_t room) {
    std::vector<const SoundProvider::Device*> shown;
    if (devices.size() <= room) {
        for (const SoundProvider::Device& device : devices)
            shown.push_back(&device);
        return shown;
    }
    // One of the room's rows is kept for the "more outputs" row. For example, 5 devices and room 3
    // give 2 chosen rows plus "3 More Outputs"; room 0 chooses none.
    const std::size_t rows = room > 0 ? room - 1 : 0;
    std::vector<bool> chosen(devices.size(), false);
    std::size_t count = 0;
    // Each call marks at most one device: the first unchosen match in server order, and only while
    // fewer than `rows` are chosen.
    const auto choose = [&](const auto& matches) {
        for (std::size_t i = 0; i < devices.size() && count < rows; ++i) {
            if (!chosen[i] && matches(devices[i])) {
                chosen[i] = true;
                ++count;
                return;
            }
        }
    };
    // Priority order: the default first, then the recent defaults newest first, then any others in
    // server order until the rows are full. The recent list also holds the current default, but
    // that pass finds it already chosen and adds nothing.
    choose([](const SoundProvider::Device& device) { return device.isDefault; });
    for (const QString& name : recent)
        choose([&](const SoundProvider::Device& device) { return device.sinkName == name; });
    for (std::size_t i = 0; i < devices.size(); ++i)
        choose([](const SoundProvider::Device&) { return true; });
    // The chosen devices come out in the server's order, not the order they were picked in.
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (chosen[i])
            shown.push_back(&devices[i]);
    return shown;
}

} // namespace

SoundProvider::SoundProvider(AudioSystem& audio)
    : audio_(audio), self_(std::make_shared<SoundProvider*>(this)) {
    // The state is read before the observer is added, so the first items() call has data even if
    // no event ever comes.
    refresh();
    observer_ = audio_.addObserver([this](const AudioEvent& event) { audioChanged(event); });
}

SoundProvider::~SoundProvider() {
    // The observer's callback captures `this`, so it must be removed before the provider goes
    // away.
    audio_.removeObserver(observer_);
}

void SoundProvider::refresh() {
    defaultSink_ = audio_.defaultSinkName();
    // Moves the default to the front of the most-recent list, once per change. An empty name
    // leaves the list as it is, and the list never grows past itemCap.
    if (!defaultSink_.isEmpty() &&
        (recentDefaults_.empty() || recentDefaults_.front() != defaultSink_)) {
        std::erase(recentDefaults_, defaultSink_);
        recentDefaults_.insert(recentDefaults_.begin(), defaultSink_);
        // Enough to fill a fan; older ones fall back to the server's order.
        if (recentDefaults_.size() > MenuDataSource::itemCap)
            recentDefaults_.pop_back();
    }
    // Volume and mute are cleared first and set only when a listed sink matches the default, so
    // volume_ stays absent when there is no default or its description is empty.
    devices_.clear();
    volume_.reset();
    muted_ = false;
    for (const AudioSink& sink : audio_.sinks()) {
        // A sink with no description gets no row and is not counted among the devices.
        if (sink.description.isEmpty())
            continue;
        const bool isDefault = !defaultSink_.isEmpty() && sink.name == defaultSink_;
        devices_.push_back({sink.index, sink.description, isDefault,
                            deviceSymbol(sink.description, sink), sink.name});
        if (isDefault) {
            volume_ = sink.volume;
            muted_ = sink.muted;
        }
    }
}

void SoundProvider::audioChanged(const AudioEvent& event) {
    // Device-list and default changes always rebuild. A sinkChanged event counts only for the
    // default sink, because only its volume and mute are shown. Every other kind is ignored.
    switch (event.kind) {
    case AudioEvent::Kind::defaultSinkChanged:
    case AudioEvent::Kind::sinkAdded:
    case AudioEvent::Kind::sinkRemoved:
    case AudioEvent::Kind::reset:
        refreshAndAnnounce();
        break;
    case AudioEvent::Kind::sinkChanged:
        if (event.name == audio_.defaultSinkName())
            refreshAndAnnounce();
        break;
    default:
        break;
    }
}

void SoundProvider::refreshAndAnnounce() {
    refresh();
    changed();
}

std::function<void(int)> SoundProvider::afterWrites(int writes, const char* what) {
    // The counter is shared by every copy of the returned callback, so only the last of `writes`
    // completions triggers the refresh. A failed write is logged but still counts.
    auto remaining = std::make_shared<int>(writes);
    std::weak_ptr<SoundProvider*> weak = self_;
    return [weak, remaining, what](int error) {
        if (error != 0)
            qCWarning(soundLog, "Failed to %s: %d", what, error);
        if (--*remaining > 0)
            return;
        // The provider may be gone by now; the weak pointer then expires and nothing is refreshed.
        if (auto self = weak.lock())
            (*self)->refreshAndAnnounce();
    };
}

void SoundProvider::stepVolume(double step) {
    if (defaultSink_.isEmpty() || !volume_)
        return;
    // While a volume write is unconfirmed, the next step builds on what was asked for, so two
    // quick taps from 0.5 ask for 0.5625 and then 0.625.
    const double base = volumeWritesInFlight_ > 0 ? requestedVolume_ : *volume_;
    // The server goes above 100 %: stepping up from there must not lower it.
    const bool writesVolume = !(step > 0 && base >= 1.0);
    // A step up also unmutes; a step down never touches mute.
    const bool mutedNow = muteWritesInFlight_ > 0 ? requestedMute_ : muted_;
    const bool unmutes = step > 0 && mutedNow;
    const int writes = (writesVolume ? 1 : 0) + (unmutes ? 1 : 0);
    // This happens only when stepping up at 100 % or above while unmuted; nothing is written, and
    // the section is still rebuilt at once.
    if (writes == 0) {
        refreshAndAnnounce();
        return;
    }
    auto done = afterWrites(writes, "set the output volume");
    std::weak_ptr<SoundProvider*> weak = self_;
    if (writesVolume) {
        // Down from above 100 % goes one step, not to 100 % first.
        requestedVolume_ = std::clamp(base + step, 0.0, std::max(1.0, base));
        ++volumeWritesInFlight_;
        // The in-flight count drops before `done` runs, so by the time the last completion
        // refreshes, later taps build on the mirror again.
        audio_.setSinkVolume(defaultSink_, requestedVolume_, [weak, done](int error) {
            if (auto self = weak.lock())
                --(*self)->volumeWritesInFlight_;
            done(error);
        });
    }
    if (unmutes) {
        requestedMute_ = false;
        ++muteWritesInFlight_;
        audio_.setSinkMute(defaultSink_, false, [weak, done](int error) {
            if (auto self = weak.lock())
                --(*self)->muteWritesInFlight_;
            done(error);
        });
    }
}

void SoundProvider::toggleMute() {
    if (defaultSink_.isEmpty())
        return;
    // Toggles from the requested state while a mute write is pending, so two quick taps mute and
    // then unmute instead of muting twice.
    const bool mutedNow = muteWritesInFlight_ > 0 ? requestedMute_ : muted_;
    requestedMute_ = !mutedNow;
    ++muteWritesInFlight_;
    auto done = afterWrites(1, "toggle mute");
    std::weak_ptr<SoundProvider*> weak = self_;
    audio_.setSinkMute(defaultSink_, requestedMute_, [weak, done](int error) {
        if (auto self = weak.lock())
            --(*self)->muteWritesInFlight_;
        done(error);
    });
}

void SoundProvider::setDefaultOutput(std::uint32_t id) {
    // The server's name is looked up from the mirror's sinks as they stand at the time of the
    // call.
    QString name;
    for (const AudioSink& sink : audio_.sinks()) {
        if (sink.index == id)
            name = sink.name;
    }
    std::weak_ptr<SoundProvider*> weak = self_;
    // The section is refreshed after the answer whether or not the write failed.
    audio_.setDefaultSink(name, [weak](int error) {
        if (error != 0)
            qCCritical(soundLog, "Failed to set default output device: %d", error);
        if (auto self = weak.lock())
            (*self)->refreshAndAnnounce();
    });
}

std::vector<MenuItem> SoundProvider::items() {
    std::vector<MenuItem> items;
    std::weak_ptr<SoundProvider*> weak = self_;
    // Wraps each row action so that it does nothing once the provider is destroyed, even though
    // the menu still holds the action.
    auto command = [weak](auto run) {
        return [weak, run] {
            if (auto self = weak.lock())
                run(**self);
        };
    };
    // The three volume rows appear only when a default output with a volume is known, and both
    // volume rows show the same level.
    if (volume_) {
        const QString level = volumeText(*volume_);
        MenuItem up(QStringLiteral("Volume Up"), MenuItem::Icon::symbol("speaker.wave.3"));
        up.sublabel = level;
        up.action = command([](SoundProvider& p) { p.stepVolume(volumeStep); });
        up.keepsOpen = true;
        items.push_back(std::move(up));

        MenuItem down(QStringLiteral("Volume Down"), MenuItem::Icon::symbol("speaker.wave.1"));
        down.sublabel = level;
        down.action = command([](SoundProvider& p) { p.stepVolume(-volumeStep); });
        down.keepsOpen = true;
        items.push_back(std::move(down));

        // The label follows the mirror's mute state, not a pending request.
        MenuItem mute(muted_ ? QStringLiteral("Unmute") : QStringLiteral("Mute"),
                      MenuItem::Icon::symbol(muted_ ? "speaker.slash.fill" : "speaker.slash"));
        mute.action = command([](SoundProvider& p) { p.toggleMute(); });
        mute.keepsOpen = true;
        items.push_back(std::move(mute));
    }
    // Device rows get whatever remains of the fan's cap after the volume rows.
    const std::size_t room = MenuDataSource::itemCap - items.size();
    const std::vector<const Device*> shown = shownDevices(devices_, recentDefaults_, room);
    for (const Device* shownDevice : shown) {
        const Device& device = *shownDevice;
        MenuItem row(device.name, MenuItem::Icon::symbol(device.symbol));
        row.showsRunningDot = device.isDefault;
        const std::uint32_t id = device.id;
        row.action = command([id](SoundProvider& p) { p.setDefaultOutput(id); });
        row.keepsOpen = true;
        items.push_back(std::move(row));
    }
    // The count row has no action; it only says how many outputs were left out.
    if (const std::size_t left = devices_.size() - shown.size(); left > 0)
        items.emplace_back(left == 1 ? QStringLiteral("1 More Output")
                                     : QStringLiteral("%1 More Outputs").arg(left),
                           MenuItem::Icon::symbol("speaker"));
    // The placeholder row appears only when there is neither a volume nor a device row.
    if (items.empty())
        items.emplace_back(QStringLiteral("No Output Devices"), MenuItem::Icon::symbol("speaker"));
    return items;
}

QString SoundProvider::volumeText(double volume) {
    // For example, 1.25 reads "125 %".
    return QStringLiteral("%1 %").arg(std::lround(volume * 100));
}

QString SoundProvider::deviceSymbol(const QString& name, const AudioSink& device) {
    // The name rules run on the lowercased description in a fixed order, and the first match wins.
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("airpods")))
        return QStringLiteral("airpodspro");
    if (lower.contains(QLatin1String("macbook")))
        return QStringLiteral("laptopcomputer");
    if (containsAny(lower, {"display", "monitor", "tv"}))
        return QStringLiteral("display");
    if (lower.contains(QLatin1String("headphone")))
        return QStringLiteral("headphones");
    // No name rule matched: what the server knows of the device decides.
    const QString formFactor = device.formFactor.toLower();
    // Without a name match, the server's form factor decides headphones.
    if (formFactor == QLatin1String("headphone") || formFactor == QLatin1String("headset"))
        return QStringLiteral("headphones");
    const QString port = device.activePort.toLower();
    // A TV form factor, an HDMI or TV port type, or an active port name containing "hdmi" or
    // "displayport" all give the display symbol.
    if (formFactor == QLatin1String("tv") || device.activePortType == QLatin1String("hdmi") ||
        device.activePortType == QLatin1String("tv") || containsAny(port, {"hdmi", "displayport"}))
        return QStringLiteral("display");
    // The fallback when nothing about the device matches.
    return QStringLiteral("hifispeaker");
}

} // namespace vellaro
