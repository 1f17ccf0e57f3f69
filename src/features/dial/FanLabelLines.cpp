#include "features/dial/FanLabelLines.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace vellaro::FanLabelLines {

namespace {

const QString ellipsis = QStringLiteral("…");

// The first `n` in [low, high] for which `holds(n)`, where `holds`, once
// true, stays true; high + 1 when it never holds. Every cut below is found
// this way: each try measures the whole text, so trying every cut in turn
// would take time with the square of a long title.
template <typename Holds>
qsizetype firstHolding(qsizetype low, qsizetype high, const Holds& holds) {
    qsizetype found = high + 1;
    while (low <= high) {
        const qsizetype middle = low + (high - low) / 2;
        if (holds(middle)) {
            found = middle;
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return found;
}

// `keep` moved back off the middle of a surrogate pair.
qsizetype wholeCharacters(const QString& text, qsizetype keep) {
    return keep > 0 && text.at(keep - 1).isHighSurrogate() ? keep - 1 : keep;
}

QStringList wordsOf(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// How many leading parts (words, characters) item `index` shares with
// another of `items`, at most.
template <typename Sequence>
qsizetype sharedLead(std::size_t index, const std::vector<Sequence>& items) {
    qsizetype shared = 0;
    for (std::size_t other = 0; other < items.size(); ++other) {
        if (other == index)
            continue;
        const Sequence& a = items[index];
        const Sequence& b = items[other];
        qsizetype same = 0;
        while (same < a.size() && same < b.size() && a[same] == b[same])
            ++same;
        shared = std::max(shared, same);
    }
    return shared;
}

// Two lines, broken where the longer line is shortest; none when that still
// does not fit.
std::optional<QStringList> twoLines(const QStringList& words, double width,
                                    const Measure& measure) {
    auto linesAt = [&](qsizetype split) {
        return QStringList{words.mid(0, split).join(QLatin1Char(' ')),
                           words.mid(split).join(QLatin1Char(' '))};
    };
    // The first line grows and the second shrinks with the split: the longer
    // is shortest where they cross.
    const qsizetype crossing = firstHolding(1, words.size() - 1, [&](qsizetype split) {
        const QStringList lines = linesAt(split);
        return measure(lines[0]) >= measure(lines[1]);
    });
    std::optional<QStringList> best;
    double bestWidth = width;
    for (qsizetype split : {crossing - 1, crossing}) {
        if (split < 1 || split >= words.size())
            continue;
        QStringList lines = linesAt(split);
        const double wider = std::max(measure(lines[0]), measure(lines[1]));
        if (wider <= bestWidth) {
            bestWidth = wider;
            best = std::move(lines);
        }
    }
    return best;
}

// Three lines, broken where the longest is shortest; none when that still
// does not fit. Tried only for a title of a few words: every pair of breaks
// is measured.
std::optional<QStringList> threeLines(const QStringList& words, double width,
                                      const Measure& measure) {
    constexpr qsizetype mostWords = 12;
    if (words.size() < 3 || words.size() > mostWords)
        return std::nullopt;
    std::optional<QStringList> best;
    double bestWidth = width;
    for (qsizetype first = 1; first + 1 < words.size(); ++first) {
        for (qsizetype second = first + 1; second < words.size(); ++second) {
            QStringList lines{words.mid(0, first).join(QLatin1Char(' ')),
                              words.mid(first, second - first).join(QLatin1Char(' ')),
                              words.mid(second).join(QLatin1Char(' '))};
            const double widest =
                std::max({measure(lines[0]), measure(lines[1]), measure(lines[2])});
            if (widest <= bestWidth) {
                bestWidth = widest;
                best = std::move(lines);
            }
        }
    }
    return best;
}

// One line that keeps the words after those shared with another title.
QString keepingTheDifference(const QStringList& words, qsizetype shared, double width,
                             const Measure& measure);

// Two lines for a title that is cut even on two: as many words as fit on
// the first, the rest on the second, cut there as one line would be. None
// when not even the first word fits a line.
std::optional<QStringList> twoLinesCut(const QStringList& words, qsizetype shared, double width,
                                       const Measure& measure) {
    qsizetype first = 0;
    while (first + 1 < words.size() &&
           measure(words.mid(0, first + 1).join(QLatin1Char(' '))) <= width)
        ++first;
    if (first == 0)
        return std::nullopt;
    const QString second = keepingTheDifference(
        words.mid(first), std::max<qsizetype>(0, shared - first), width, measure);
    if (second.isEmpty())
        return std::nullopt;
    return QStringList{words.mid(0, first).join(QLatin1Char(' ')), second};
}

// One line that keeps the words after those shared with another title.
QString keepingTheDifference(const QStringList& words, qsizetype shared, double width,
                             const Measure& measure) {
    const QString whole = words.join(QLatin1Char(' '));
    if (shared == 0 || shared >= words.size())
        return elided(whole, width, measure);
    const QString tail = QLatin1Char(' ') + words.mid(shared).join(QLatin1Char(' '));
    const QString head =
        elided(words.mid(0, shared).join(QLatin1Char(' ')), width - measure(tail), measure);
    if (!head.isEmpty())
        return head + tail;
    // The shared words are gone altogether: the ellipsis still says so.
    const QString rest = elided(tail.mid(1), width - measure(ellipsis), measure);
    return rest.isEmpty() ? elided(ellipsis, width, measure) : ellipsis + rest;
}

// Where a file name's extension begins (".pdf"), or -1 when it has none.
qsizetype extensionStart(const QString& title) {
    static const QRegularExpression extension(QStringLiteral("[^./ ]\\.([A-Za-z0-9]{1,6})$"));
    const QRegularExpressionMatch match = extension.match(title);
    return match.hasMatch() ? match.capturedStart(1) - 1 : -1;
}

// A file name cut in its middle: the extension kept, and from the first
// character that tells it from another title of the fan on
// ("IMG_2026…0.jpg", "IMG_2026…1.jpg").
QString fileNameElided(const QString& title, qsizetype extension, qsizetype shared, double width,
                       const Measure& measure) {
    qsizetype tailStart = extension;
    if (shared > 0 && shared < title.size())
        tailStart = std::min(tailStart, shared);
    // Never split a surrogate pair.
    if (tailStart > 0 && title.at(tailStart - 1).isHighSurrogate())
        --tailStart;
    const QString tail = title.mid(tailStart);
    auto cutAt = [&](qsizetype keep) {
        return title.left(wholeCharacters(title, keep)).trimmed() + ellipsis + tail;
    };
    const qsizetype tooLong =
        firstHolding(1, tailStart, [&](qsizetype keep) { return measure(cutAt(keep)) > width; });
    const qsizetype keep = wholeCharacters(title, tooLong - 1);
    if (keep > 0)
        return cutAt(keep);
    return elidedAtStart(tail, width, measure);
}

} // namespace

QString elidedAtStart(const QString& text, double width, const Measure& measure) {
    // Never start on the second half of a surrogate pair.
    auto cutAt = [&](qsizetype from) {
        if (from < text.size() && text.at(from).isLowSurrogate())
            ++from;
        return ellipsis + text.mid(from).trimmed();
    };
    const qsizetype from = firstHolding(
        0, text.size() - 1, [&](qsizetype start) { return measure(cutAt(start)) <= width; });
    if (from < text.size())
        return cutAt(from);
    return measure(ellipsis) <= width ? ellipsis : QString();
}

QString elided(const QString& text, double width, const Measure& measure) {
    if (measure(text) <= width)
        return text;
    // Never end on half a surrogate pair, nor on a space before the ellipsis.
    auto cutAt = [&](qsizetype keep) {
        return text.left(wholeCharacters(text, keep)).trimmed() + ellipsis;
    };
    const qsizetype tooLong = firstHolding(
        0, text.size() - 1, [&](qsizetype keep) { return measure(cutAt(keep)) > width; });
    if (tooLong == 0)
        return {};
    return cutAt(tooLong - 1);
}

namespace {

// The title whole, on one line or two, at `size`; none when it is not.
std::optional<QStringList> whole(const QString& title, const QStringList& words, const Room& room,
                                 const Measure& measure) {
    if (measure(title) <= room.oneLine)
        return QStringList{title};
    if (room.twoLines > 0)
        return twoLines(words, room.twoLines, measure);
    return std::nullopt;
}

// The title whole on three lines at the largest size that holds it; none
// when no size does.
std::optional<Fitted> wholeOnThree(const QStringList& words, const Room& room,
                                   const std::vector<double>& sizes,
                                   const std::function<Measure(double)>& measureAt) {
    if (room.threeLines <= 0 || !threeLines(words, room.threeLines, measureAt(sizes.back())))
        return std::nullopt;
    for (const double size : sizes)
        if (auto lines = threeLines(words, room.threeLines, measureAt(size)))
            return Fitted{std::move(*lines), size};
    return std::nullopt;
}

} // namespace

std::vector<Fitted> fit(const std::vector<QString>& titles, const std::vector<Room>& rooms,
                        const SizedMeasure& measure, const std::vector<double>& sizes) {
    const std::vector<double> tried = sizes.empty() ? std::vector<double>{1.0} : sizes;
    std::vector<QStringList> words;
    words.reserve(titles.size());
    for (const QString& title : titles)
        words.push_back(wordsOf(title));
    const auto measureAt = [&measure](double size) {
        return Measure([&measure, size](const QString& text) { return measure(text, size); });
    };
    const Measure full = measureAt(1.0);
    std::vector<Fitted> fitted;
    fitted.reserve(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const Room room = i < rooms.size() ? rooms[i] : Room{};
        if (words[i].isEmpty()) {
            fitted.push_back({{titles[i]}, 1.0});
            continue;
        }
        // The largest size that holds the title whole; a long title from
        // another program, whole at none, is measured at the floor only.
        std::optional<Fitted> shrunk;
        if (whole(titles[i], words[i], room, measureAt(tried.back()))) {
            for (const double size : tried) {
                if (auto lines = whole(titles[i], words[i], room, measureAt(size))) {
                    shrunk = Fitted{std::move(*lines), size};
                    break;
                }
            }
        }
        if (!shrunk)
            shrunk = wholeOnThree(words[i], room, tried, measureAt);
        if (shrunk) {
            fitted.push_back(std::move(*shrunk));
            continue;
        }
        const qsizetype extension = extensionStart(titles[i]);
        if (room.twoLines > 0 && extension <= 0) {
            // A cut title uses the second line too, to show more of itself.
            if (auto broken = twoLinesCut(words[i], sharedLead(i, words), room.twoLines, full)) {
                fitted.push_back({std::move(*broken), 1.0});
                continue;
            }
        }
        if (extension > 0)
            fitted.push_back(
                {{fileNameElided(titles[i], extension, sharedLead(i, titles), room.oneLine, full)},
                 1.0});
        else
            fitted.push_back(
                {{keepingTheDifference(words[i], sharedLead(i, words), room.oneLine, full)}, 1.0});
    }
    return fitted;
}

} // namespace vellaro::FanLabelLines
