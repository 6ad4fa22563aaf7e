// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qlx-classview-viewers: the pupils' devices for the class view's load check, in a
// process of their own so that their work is not counted as QLX's. Opens `count`
// WebSocket viewers on a class view feed on the loopback, each taking every frame as
// a page does, and one more that completes the handshake and then never reads. Ends
// after `seconds` (at most 900) or when its input closes, and prints one line:
//
//   viewers <connected> frames <min> <max> bytes <total> last-elapsed <s> silent <0|1>
//
//   qlx-classview-viewers <ws://127.0.0.1:port/code/feed> <count> <seconds>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kMaxViewers = 100;
constexpr int kMaxSeconds = 900;

struct TViewer {
    QWebSocket Socket;
    long long Frames = 0;
    long long Bytes = 0;
    QString Last;
};

// A device that opens its feed and then reads nothing at all: its receive window is
// kept small so that the server's side backs up at once.
int openSilentViewer(const QUrl& url)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(url.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const QByteArray request = "GET " + url.path(QUrl::FullyEncoded).toLatin1() +
                               "?w=390 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (::write(fd, request.constData(), static_cast<size_t>(request.size())) != request.size()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: qlx-classview-viewers <ws://127.0.0.1:port/code/feed> <count> <seconds>\n");
        return 2;
    }
    const QUrl url(QString::fromLocal8Bit(argv[1]));
    // The loopback only: this tool never reaches another computer.
    if (url.scheme() != QLatin1String("ws") || url.host() != QLatin1String("127.0.0.1")) {
        std::fprintf(stderr, "qlx-classview-viewers: only ws://127.0.0.1 feeds\n");
        return 2;
    }
    const int count = std::clamp(std::atoi(argv[2]), 0, kMaxViewers);
    const int seconds = std::clamp(std::atoi(argv[3]), 1, kMaxSeconds);

    std::vector<std::unique_ptr<TViewer>> viewers;
    QUrl feed = url;
    feed.setQuery(QStringLiteral("w=390"));
    for (int i = 0; i < count; ++i) {
        auto viewer = std::make_unique<TViewer>();
        TViewer* v = viewer.get();
        QObject::connect(&v->Socket, &QWebSocket::textMessageReceived, [v](const QString& text) {
            ++v->Frames;
            v->Bytes += text.size();
            v->Last = text;
        });
        v->Socket.open(feed);
        viewers.push_back(std::move(viewer));
    }
    const int silent = openSilentViewer(url);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();

    int connected = 0;
    long long fewest = count > 0 ? std::numeric_limits<long long>::max() : 0;
    long long most = 0;
    long long bytes = 0;
    double lastElapsed = -1;
    for (const auto& v : viewers) {
        if (v->Socket.state() == QAbstractSocket::ConnectedState)
            ++connected;
        fewest = std::min(fewest, v->Frames);
        most = std::max(most, v->Frames);
        bytes += v->Bytes;
        if (!v->Last.isEmpty())
            lastElapsed = std::max(
                lastElapsed, QJsonDocument::fromJson(v->Last.toUtf8()).object()[QStringLiteral("elapsed")].toDouble());
        v->Socket.abort();
    }
    std::printf("viewers %d frames %lld %lld bytes %lld last-elapsed %.1f silent %d\n", connected, fewest, most, bytes,
                lastElapsed, silent >= 0 ? 1 : 0);
    std::fflush(stdout);
    if (silent >= 0)
        ::close(silent);
    return 0;
}
