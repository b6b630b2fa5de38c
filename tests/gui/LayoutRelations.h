// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the window's controls stand to one another, for layout tests that check relations
// instead of copying the window's coordinates.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace sky::test {

// Neighbours on the form share an edge strip up to this wide (the column beside the raster
// takes the raster's last pixel column, the bottom buttons overlap by a few pixels); a
// wider overlap hides part of a control.
constexpr int kSharedEdge = 3;

struct Named {
    const char* name;
    QWidget* widget;
};

inline QRect Box(const Named& n) {
    return n.widget->geometry();
}

// a ends before b begins, top to bottom.
inline bool Above(const Named& a, const Named& b) {
    return Box(a).y() + Box(a).height() <= Box(b).y();
}

// a ends before b begins, left to right, but for a shared edge.
inline bool LeftOf(const Named& a, const Named& b) {
    return Box(a).x() + Box(a).width() <= Box(b).x() + kSharedEdge;
}

// Some of their rows in common: side by side.
inline bool SameRow(const Named& a, const Named& b) {
    return Box(a).y() < Box(b).y() + Box(b).height() && Box(b).y() < Box(a).y() + Box(a).height();
}

// Each one above the next.
inline void ExpectStacked(const std::vector<Named>& column) {
    for (size_t i = 1; i < column.size(); ++i)
        EXPECT_TRUE(Above(column[i - 1], column[i]))
            << column[i - 1].name << " above " << column[i].name;
}

// Each one left of the next, on one row.
inline void ExpectInRow(const std::vector<Named>& row) {
    for (size_t i = 1; i < row.size(); ++i) {
        EXPECT_TRUE(LeftOf(row[i - 1], row[i])) << row[i - 1].name << " left of " << row[i].name;
        EXPECT_TRUE(SameRow(row[i - 1], row[i])) << row[i - 1].name << " beside " << row[i].name;
    }
}

inline std::string Describe(QWidget* w) {
    const QRect r = w->geometry();
    return std::string(w->metaObject()->className()) + " at " +
           std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// Every child of `container` lies inside it, and no two overlap beyond a shared edge.
inline void ExpectLaidOutWithoutOverlap(QWidget* container,
                                        const std::vector<QWidget*>& ignore = {}) {
    std::vector<QWidget*> children;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (std::find(ignore.begin(), ignore.end(), w) == ignore.end()) children.push_back(w);
    for (QWidget* w : children)
        EXPECT_TRUE(container->rect().contains(w->geometry())) << Describe(w);
    for (size_t i = 0; i < children.size(); ++i)
        for (size_t j = i + 1; j < children.size(); ++j) {
            const QRect both = children[i]->geometry() & children[j]->geometry();
            EXPECT_TRUE(both.isEmpty() || std::min(both.width(), both.height()) <= kSharedEdge)
                << Describe(children[i]) << " overlaps " << Describe(children[j]);
        }
}

}  // namespace sky::test
