#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vellaro {

// How the titles of one fan are set so that its items stay apart: a title
// too wide for its item breaks onto two lines where the item has room for
// them, and where neither one line nor two hold it whole, it takes the
// largest smaller size that does, down to a floor; where no size does, three
// lines, where the item has room for them. Only a title whole in none of
// these is cut, at its full size: on the second of two lines when two do not
// hold it (a single word, a file name and a first word wider than a line
// keep to one line); otherwise short on one line, and where it begins like another
// title of the fan the shared words are shortened, not the word that tells
// the two apart ("Screensh… Area", "Screensh… Window"). A file name is cut in
// its middle, keeping its extension and what tells it from the others
// ("IMG_2026…0.jpg", "IMG_2026…1.jpg"). Wherever text was cut an ellipsis
// shows it.
namespace FanLabelLines {

struct Room {
    double oneLine = 0;    // width of a single line
    double twoLines = 0;   // width of each of two lines; 0: no room for a second
    double threeLines = 0; // width of each of three lines; 0: no room for a third
};

// The width of a text in the title's font.
using Measure = std::function<double(const QString& text)>;
// The width of a text in the title's font at `size` times its full size.
using SizedMeasure = std::function<double(const QString& text, double size)>;

struct Fitted {
    QStringList lines;
    double size = 1; // the share of the title's full size it is drawn at
};

// The lines of each title and their size, index for index with `titles` and
// `rooms`. `sizes` are the shares of the full size a title may take, largest
// first: 1, then the smaller ones down to the floor.
std::vector<Fitted> fit(const std::vector<QString>& titles, const std::vector<Room>& rooms,
                        const SizedMeasure& measure, const std::vector<double>& sizes = {1.0});

// `text` cut at the end with an ellipsis to fit `width`; whole when it fits,
// empty when not even the ellipsis does.
QString elided(const QString& text, double width, const Measure& measure);
// The same, cut at the start: an ellipsis, then as much of the end as fits.
QString elidedAtStart(const QString& text, double width, const Measure& measure);

} // namespace FanLabelLines

} // namespace vellaro
