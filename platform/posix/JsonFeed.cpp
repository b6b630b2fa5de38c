// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/JsonFeed.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/ProgramInfo.h"

namespace sky {

namespace {

using Clock = std::chrono::steady_clock;

double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Changes ASCII letters alone, whatever the locale, and keeps the length, so offsets found in the
// result also fit the original text.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The body of an HTTP/1.x reply read whole, or false with `why`.
bool ReplyBody(const std::string& reply, std::string& body, std::string& why) {
    // The first blank line ends the headers. Without one the reply broke off too early to be
    // judged.
    const size_t end = reply.find("\r\n\r\n");
    if (reply.compare(0, 5, "HTTP/") != 0 || end == std::string::npos) {
        why = "no HTTP reply";
        return false;
    }
    const size_t lineEnd = reply.find("\r\n");
    const std::string status = reply.substr(0, lineEnd);
    // The code follows the first space: in "HTTP/1.0 200 OK" the space is at 8 and the comparison
    // starts at 9. Redirects and other 2xx codes count as failures too.
    const size_t space = status.find(' ');
    if (space == std::string::npos || status.compare(space + 1, 3, "200") != 0) {
        why = "the server said '" + status.substr(0, 80) + "'";
        return false;
    }
    // The block starts with the line break that ends the status line, so even the first header has
    // "\r\n" before it. The searches below depend on that to match a name only at the start of a
    // line.
    const std::string headers = Lower(reply.substr(lineEnd, end - lineEnd));
    if (headers.find("\r\ntransfer-encoding:") != std::string::npos &&
        headers.find("chunked") != std::string::npos) {
        why = "a chunked reply (an HTTP/1.0 request should get none)";
        return false;
    }
    body = reply.substr(end + 4);
    const size_t length = headers.find("\r\ncontent-length:");
    if (length != std::string::npos) {
        // 17 is the length of "\r\ncontent-length:"; strtoull skips the blanks after it. Without
        // this header the body is taken as it came, since its length cannot be checked.
        const unsigned long long expected =
            std::strtoull(headers.c_str() + length + 17, nullptr, 10);
        if (expected != body.size()) {
            why = "the reply was cut short";
            return false;
        }
    }
    return true;
}

}  // namespace

// Builds the result in a local, so out is left untouched on failure. Text without "://" is taken
// as a file path and is not checked for existence here.
bool ParseJsonSource(const std::string& text, JsonSource& out, std::string& why) {
    JsonSource source;
    if (text.empty()) {
        why = "no URL or file given";
        return false;
    }
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos) {
        source.path = text;
        out = source;
        return true;
    }
    if (Lower(text.substr(0, scheme)) != "http") {
        why = "'" + text + "': only http:// URLs are read (or a file)";
        return false;
    }
    const std::string rest = text.substr(scheme + 3);
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    // "host:8080/data/a.json" gives the path "/data/a.json"; a bare "host:8080" asks for "/".
    source.path = slash == std::string::npos ? "/" : rest.substr(slash);
    // The path goes into the request line as it stands, where a space or line break would end it
    // early. The cast keeps bytes above 127 from comparing as negative.
    for (char c : source.path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 127) {
            why = "'" + text + "': the path holds a space or a control character";
            return false;
        }
    // A port after the host (after the brackets of an IPv6 address), else the web's own.
    const size_t bracket = authority.rfind(']');
    // In "[::1]" the last colon lies before the bracket, so it belongs to the address and ":80" is
    // added; in "[::1]:8080" it lies after and marks a port.
    const size_t colon = authority.rfind(':');
    const bool hasPort =
        colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
    const std::string withPort = hasPort ? authority : authority + ":80";
    if (!ParseHostPort(withPort, source.server, why)) return false;
    source.http = true;
    out = source;
    return true;
}

JsonFeed::JsonFeed(JsonSource source, JsonFeedLimits limits)
    : source_(std::move(source)),
      limits_(limits),
      health_(source_.http ? "http://" + source_.server.host + ":" +
                                 std::to_string(source_.server.port) + source_.path
                           : source_.path),
      thread_([this] { Run(); }) {}

JsonFeed::~JsonFeed() {
    // The stop must be raised before the join: it wakes the thread from its waits in poll, between
    // tries as well as during a connect or a transfer.
    stop_.Raise();
    thread_.join();
}

void JsonFeed::Take(FeedIntake& intake) {
    std::lock_guard hold(lock_);
    // Without a new document the intake's document fields are left alone, while waiting notices
    // are still handed over.
    if (fresh_) {
        intake.hasDocument = true;
        // Swapping avoids copying a large document under the lock. What the intake held before
        // lands in document_, and clearing fresh_ keeps it from being handed out.
        intake.document.swap(document_);
        intake.documentTime = documentTime_;
        fresh_ = false;
    }
    for (auto& notice : notices_) intake.notices.push_back(std::move(notice));
    notices_.clear();
}

void JsonFeed::Say(const std::string& notice) {
    if (notice.empty()) return;
    std::lock_guard hold(lock_);
    notices_.push_back(notice);
}

// The feed thread's loop: fetch, publish under the lock, wait. health_ is used by this thread
// alone once it runs, so it needs no lock; other threads read up_ instead.
void JsonFeed::Run() {
    while (!stop_.Raised()) {
        const auto start = Clock::now();
        std::string document, why;
        double wait;
        if (Fetch(document, why)) {
            Say(health_.Succeeded());
            up_ = true;
            {
                std::lock_guard hold(lock_);
                // A document not yet taken is replaced, so a slow reader skips to the newest
                // instead of building a queue.
                document_ = std::move(document);
                documentTime_ = UnixNow();
                fresh_ = true;
            }
            const double spent = std::chrono::duration<double>(Clock::now() - start).count();
            // The time spent fetching counts towards the period: with 1 s, a fetch of 0.3 s leaves
            // 0.7 s, and one of 1.4 s leaves no wait.
            wait = std::max(0.0, limits_.periodS - spent);
        } else {
            // A fetch broken off by the stop also returns false, and must not be announced as a
            // lost feed.
            if (stop_.Raised()) return;
            up_ = false;
            Say(health_.Failed(why));
            wait = health_.NextDelay();
        }
        if (stop_.Wait(wait)) return;
    }
}

bool JsonFeed::Fetch(std::string& document, std::string& why) {
    return source_.http ? FetchHttp(document, why) : ReadFile(document, why);
}

bool JsonFeed::ReadFile(std::string& document, std::string& why) {
    std::FILE* f = std::fopen(source_.path.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    document.clear();
    char buffer[65536];
    bool tooLarge = false;
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        // Checked before appending, so the document never grows past the limit; one of exactly
        // documentMax bytes still passes.
        if (document.size() + n > limits_.documentMax) {
            tooLarge = true;
            break;
        }
        document.append(buffer, n);
    }
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart while the
    // file is still open.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLarge) why = "larger than " + std::to_string(limits_.documentMax) + " bytes";
    if (failed) why = "could not be read";
    return !tooLarge && !failed;
}

bool JsonFeed::FetchHttp(std::string& document, std::string& why) {
    // The deadline is fixed before connecting, so whatever the connect uses is taken from the time
    // for sending and reading.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(limits_.answerS * 1000.0));
    const int fd =
        ConnectWithin(source_.server.host, source_.server.port, limits_.answerS, stop_, why);
    if (fd < 0) return false;
    const std::string request = "GET " + source_.path +
                                " HTTP/1.0\r\nHost: " + source_.server.host + ":" +
                                std::to_string(source_.server.port) +
                                "\r\nUser-Agent: skyprint/" SKYPRINT_VERSION
                                "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
    std::string reply;
    size_t sent = 0;
    // Room for the headers on top of the largest document.
    const size_t replyMax = limits_.documentMax + 16384;
    bool ok = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            why = "no answer in " + std::to_string(static_cast<int>(limits_.answerS)) + " s";
            break;
        }
        // Waits for room to write until the whole request is out, then for data to read.
        pollfd p[2] = {{fd, static_cast<short>(sent < request.size() ? POLLOUT : POLLIN), 0},
                       {stop_.Fd(), POLLIN, 0}};
        const int n = ::poll(p, 2, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            break;
        }
        if (p[1].revents) {
            why = "stopped";
            break;
        }
        // A timeout goes back to the top, where the spent deadline sets the reason.
        if (n == 0) continue;
        if (sent < request.size()) {
            const ssize_t w =
                ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (w < 0 && errno != EAGAIN && errno != EINTR) {
                why = std::strerror(errno);
                break;
            }
            if (w > 0) sent += static_cast<size_t>(w);
            continue;
        }
        char buffer[65536];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got < 0) {
            why = std::strerror(errno);
            break;
        }
        // The request asks for the connection to be closed, so the end of the stream marks the end
        // of the reply.
        if (got == 0) {
            ok = ReplyBody(reply, document, why);
            // The allowance for headers can let a larger body through: with 200 bytes of headers,
            // the body could exceed documentMax by 16184 bytes. So the body is measured by itself.
            if (ok && document.size() > limits_.documentMax) {
                why = "larger than " + std::to_string(limits_.documentMax) + " bytes";
                ok = false;
            }
            break;
        }
        if (reply.size() + static_cast<size_t>(got) > replyMax) {
            why = "larger than " + std::to_string(limits_.documentMax) + " bytes";
            break;
        }
        reply.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return ok;
}

}  // namespace sky
