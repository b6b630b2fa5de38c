// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A contact as an ADIF 3 record, for the logging programs to read: fields written as
// <NAME:LENGTH>value, the length counted in bytes of the value as written.
//
// ADIF strings are printable ASCII. What the operator typed is written so: a line break
// or tab becomes a space, each character beyond ASCII (one UTF-8 sequence) a '?', and
// '<' and '>' become '(' and ')' so that no reader that looks for the next '<' can be
// misled. Calls and locators are checked before, and written in capitals.
#include <string>
#include <vector>

#include "station/TimeMarks.h"

namespace sky {

struct Contact {
    std::string call;  // theirs
    UtcTime start{}, end{};
    std::string rstSent, rstReceived;
    std::string locator;  // theirs; "" = not known
    std::string note;
    double frequencyMHz = 0.0;
    std::string myCall;  // the station's own
    // The aircraft that crossed the path while the contact was heard: written as PROP_MODE
    // AS and APP_SKYPRINT_FLIGHTS (by spaces); none, neither is written.
    std::vector<std::string> flights = {};
};

// The ADIF band of a frequency in MHz; "" when it lies in none.
std::string AdifBand(double frequencyMHz);
// A Maidenhead locator of 2, 4, 6 or 8 characters (AA, AA00, AA00aa, AA00aa00), either case.
bool ValidLocator(const std::string& locator);
// A call: letters, digits and '/', with at least one letter and one digit.
bool ValidCall(const std::string& call);
// What is wrong with a contact for the log, or "" when it can be logged.
std::string CheckContact(const Contact& contact);

// The text as an ADIF string holds it (see above).
std::string AdifText(const std::string& text);
// One field; "" for an empty value, which ADIF leaves out.
std::string AdifField(const std::string& name, const std::string& value);
// The header a new file starts with.
std::string AdifHeader(UtcTime created);
// One contact, ending in <EOR> and a line break. The contact must pass CheckContact.
std::string AdifRecord(const Contact& contact);

}  // namespace sky
