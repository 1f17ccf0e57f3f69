/*
 * Supplies made-up menu items for each section kind, so tools can picture fans without real data.
 * samplesFor() keeps one static list per kind. SampleProvider repeats its kind's list in a cycle
 * until it reaches the requested count. Along the way it adds sublabels where given, running dots
 * on the first two apps and text previews on clipboard entries.
 */
#include "tools/samples/SampleSections.h"

#include <QStringList>

namespace vellaro::samples {

namespace {

// One sample entry; a null sublabel means the item shows none.
struct Sample {
    const char* label;
    const char* sublabel;
};

// The lists are function-local statics, built on the first call and shared by every provider.
const std::vector<Sample>& samplesFor(SectionKind kind) {
    static const std::vector<Sample> workspaces{
        {"Writing", "3 apps"}, {"Research", "5 apps"}, {"Review", nullptr}, {"Evening", nullptr},
        {"Focus", nullptr},    {"Meetings", nullptr},  {"Design", nullptr}, {"Capture", nullptr}};
    static const std::vector<Sample> windows{{"Left Half", nullptr},    {"Right Half", nullptr},
                                             {"Maximise", nullptr},     {"Centre", nullptr},
                                             {"Top Half", nullptr},     {"Bottom Half", nullptr},
                                             {"Next Display", nullptr}, {"Minimise", nullptr}};
    static const std::vector<Sample> apps{
        {"Terminal", nullptr}, {"Files", nullptr}, {"Browser", nullptr}, {"Mail", nullptr},
        {"Calendar", nullptr}, {"Notes", nullptr}, {"Music", nullptr},   {"Add App", nullptr}};
    static const std::vector<Sample> files{{"report-final.pdf", "2 min ago"},
                                           {"Downloads", nullptr},
                                           {"budget.ods", "yesterday"},
                                           {"photos", nullptr},
                                           {"notes.md", nullptr},
                                           {"slides.odp", nullptr},
                                           {"invoice-0423.pdf", nullptr},
                                           {"Projects", nullptr}};
    static const std::vector<Sample> clipboard{{"Meeting at 3 pm in the blue room", "Text"},
                                               {"https://example.org/a/very/long/link", "Link"},
                                               {"SELECT * FROM orders", nullptr},
                                               {"Thanks, that works!", nullptr},
                                               {"42 Harbour Street", nullptr},
                                               {"#7f7fe8", nullptr},
                                               {"git rebase -i HEAD~3", nullptr},
                                               {"History…", nullptr}};
    // This list has only five entries, so a count of 8 wraps around to Speakers, Headphones and
    // Volume Down again.
    static const std::vector<Sample> sound{{"Speakers", "Output"},
                                           {"Headphones", nullptr},
                                           {"Volume Down", nullptr},
                                           {"Volume Up", nullptr},
                                           {"Mute", nullptr}};
    static const std::vector<Sample> actions{
        {"Screenshot Area", nullptr}, {"Screenshot Window", nullptr}, {"Focus", nullptr},
        {"Dark Mode", nullptr},       {"Lock Screen", nullptr},       {"Mute Mic", nullptr},
        {"Keep Awake", nullptr},      {"Empty Trash", nullptr}};
    // The actions case breaks out to the shared return below, which also catches any kind not
    // listed here.
    switch (kind) {
    case SectionKind::workspaces:
        return workspaces;
    case SectionKind::windows:
        return windows;
    case SectionKind::apps:
        return apps;
    case SectionKind::files:
        return files;
    case SectionKind::clipboard:
        return clipboard;
    case SectionKind::sound:
        return sound;
    case SectionKind::actions:
        break;
    }
    return actions;
}

class SampleProvider final : public SectionProvider {
public:
    SampleProvider(SectionKind kind, int count) : kind_(kind), count_(count) {}

    std::vector<MenuItem> items() override {
        const auto& samples = samplesFor(kind_);
        std::vector<MenuItem> list;
        // A count of zero or less yields an empty list.
        for (int i = 0; i < count_; ++i) {
            // Indices wrap with modulo; for example, item 9 of an eight-entry list reuses entry 1.
            const Sample& s = samples[std::size_t(i) % samples.size()];
            // Sample items wear their section's symbol, which always resolves.
            MenuItem item(QString::fromUtf8(s.label), MenuItem::Icon::symbol(sectionSymbol(kind_)));
            if (s.sublabel)
                item.sublabel = QString::fromUtf8(s.sublabel);
            // Only the first two apps show the running dot.
            item.showsRunningDot = kind_ == SectionKind::apps && i < 2;
            if (kind_ == SectionKind::clipboard)
                item.preview = MenuItem::Preview::text(item.label());
            list.push_back(std::move(item));
        }
        return list;
    }

private:
    SectionKind kind_;
    int count_;
};

} // namespace

// The count is not checked here; items() loops zero times for a count of zero or less.
std::unique_ptr<SectionProvider> makeSampleProvider(SectionKind kind, int itemCount) {
    return std::make_unique<SampleProvider>(kind, itemCount);
}

} // namespace vellaro::samples
