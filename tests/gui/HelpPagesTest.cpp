// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages and the about box describe the program as it is: every page the Help menu
// opens is there with its links landing, and names every command of the menus and of the
// station page, in English and in Dutch.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "station/Station.h"
#include "tests/gui/FormRig.h"

namespace sky::test {
namespace {

std::string HelpFile(const std::string& page) {
    std::ifstream in(std::string(SKYPRINT_SOURCE_DIR) + "/help/" + page, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a reader sees: tags gone, the few entities the pages use read, runs of space one.
std::string ReadableText(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        if (!inTag) text += c;
        if (c == '>') {
            inTag = false;
            text += ' ';
        }
    }
    const std::pair<const char*, const char*> entities[] = {
        {"&nbsp;", " "}, {"&hellip;", "..."}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}};
    for (const auto& [entity, plain] : entities)
        for (size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::string(entity).size(), plain);
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

// The values of attr="..." in the page.
std::set<std::string> Attributes(const std::string& html, const std::string& attr) {
    std::set<std::string> values;
    const std::string key = attr + "=\"";
    for (size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1)) {
        const size_t start = at + key.size();
        values.insert(html.substr(start, html.find('"', start) - start));
    }
    return values;
}

// A command as the reader looks for it: "Sked timer..." is "Sked timer".
std::string Command(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    if (plain.endsWith(QStringLiteral("..."))) plain.chop(3);
    return plain.trimmed().toStdString();
}

class HelpPages : public ::testing::Test {
protected:
    // The pages as the Help menu opens them.
    std::vector<std::string> Opened() {
        rig.f().HelpEnglishAction->trigger();
        rig.f().HelpDutchAction->trigger();
        return rig.help.opened;
    }
    FormRig rig;
};

TEST_F(HelpPages, EveryPageTheHelpMenuOpensIsThereAndItsLinksLand) {
    const std::vector<std::string> pages = Opened();
    ASSERT_EQ(pages.size(), 2u);
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        const std::string html = HelpFile(page);
        ASSERT_FALSE(html.empty()) << "no such page in help/";
        const std::set<std::string> ids = Attributes(html, "id");
        for (const std::string& href : Attributes(html, "href")) {
            if (href.rfind('#', 0) == 0) {
                EXPECT_TRUE(ids.count(href.substr(1))) << "a link to nowhere: " << href;
            } else if (href.find(':') == std::string::npos) {
                EXPECT_FALSE(HelpFile(href).empty()) << "a link to a missing page: " << href;
            }
        }
    }
}

TEST_F(HelpPages, EveryPageNamesEveryCommandOfTheMenusAndTheStationPage) {
    std::vector<std::string> commands;
    for (QAction* top : rig.f().menuBar()->actions()) {
        commands.push_back(Command(top->text()));
        if (top->menu() == nullptr) continue;
        for (QAction* item : top->menu()->actions())
            // The F-key texts are the operator's own; their keys are named instead.
            if (!item->isSeparator() && item->shortcut().isEmpty())
                commands.push_back(Command(item->text()));
    }
    const StationPanel& page = *rig.f().StationPage;
    commands.push_back(Command(page.testPtt->text()));
    commands.push_back(Command(page.rasterLog->text()));
    commands.push_back(Command(page.udp->text()));
    commands.push_back(Command(page.udpClose->text()));
    commands.push_back(Command(rig.f().Enhanced->text()));
    for (int i = 0; i < page.pttKind->count(); ++i)
        commands.push_back(Command(page.pttKind->itemText(i)));
    ASSERT_GT(commands.size(), 20u);

    for (const std::string& name : Opened()) {
        SCOPED_TRACE(name);
        const std::string text = ReadableText(HelpFile(name));
        for (const std::string& command : commands)
            EXPECT_NE(text.find(command), std::string::npos) << "not named: " << command;
        EXPECT_NE(text.find("F1"), std::string::npos);
    }
}

TEST(About, NamesEveryWayOfKeying) {
    const std::string about = AboutText();
    for (const char* way : {"DTR", "RTS", "rigctld", "Hamlib", "VOX"})
        EXPECT_NE(about.find(way), std::string::npos) << way;
}

}  // namespace
}  // namespace sky::test
