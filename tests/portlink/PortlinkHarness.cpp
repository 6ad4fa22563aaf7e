/*
 * Gives the tests two helpers that both run from the build directory. PortlinkFamily loads
 * libPortlink.so and binds one family's five entry points by name prefix. Emulator runs the
 * collector emulator as a child process. Send, ReadReports and Drain all work on device index 0,
 * sending raw bytes in and taking 64-byte reports out. Emulator::Start must succeed before
 * anything else: it takes the device path from the emulator's first output line, and WaitForEvent
 * and EventValue then read later lines as space-separated key=value events.
 */
#include "PortlinkHarness.h"

#include "TestSupport.h"

#include <QByteArray>

#include <thread>

namespace qlxtest {

PortlinkFamily::PortlinkFamily(const QString& prefix)
    : m_library(binDir() + QStringLiteral("/libPortlink.so"))
{
    if (!m_library.load())
        return;
    // Each name is the prefix plus the base name, so prefix Serial binds SerialOpenDevice and the
    // rest.
    auto bind = [&](const char* name) { return m_library.resolve((prefix + QLatin1String(name)).toLatin1().constData()); };
    Open = reinterpret_cast<PortlinkOpenDevice>(bind("OpenDevice"));
    Close = reinterpret_cast<PortlinkCloseDevice>(bind("CloseDevice"));
    Read = reinterpret_cast<PortlinkReadData>(bind("ReadData"));
    Write = reinterpret_cast<PortlinkWriteData>(bind("WriteData"));
    Query = reinterpret_cast<PortlinkQueryBufUpload>(bind("QueryBufUpload"));
}

bool PortlinkFamily::Bound() const
{
    return Open && Close && Read && Write && Query;
}

bool PortlinkFamily::Send(const char* hexText)
{
    // fromHex turns "0201" into the two bytes 0x02 0x01. The length is passed by pointer, and a
    // nonzero return counts as success.
    const QByteArray bytes = QByteArray::fromHex(hexText);
    std::int32_t length = static_cast<std::int32_t>(bytes.size());
    return Write(0, bytes.constData(), &length) != 0;
}

std::vector<Report> PortlinkFamily::ReadReports(std::size_t count, std::chrono::seconds limit)
{
    std::vector<Report> out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
        // Zero or less means nothing can be read yet, so the loop sleeps a millisecond and tries
        // again until the deadline.
        if (Query(0) <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        Report r{};
        // Each call asks for exactly one 64-byte report. A failed read adds nothing, and the loop
        // keeps going until the deadline.
        std::int32_t length = 64;
        if (Read(0, r.data(), &length))
            out.push_back(r);
    }
    return out;
}

std::vector<Report> PortlinkFamily::Drain()
{
    std::vector<Report> out;
    // Unlike ReadReports, this never waits. It stops as soon as nothing is queued or a read fails.
    while (Query(0) > 0) {
        Report r{};
        std::int32_t length = 64;
        if (!Read(0, r.data(), &length))
            break;
        out.push_back(r);
    }
    return out;
}

Emulator::~Emulator()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool Emulator::Start(const QStringList& arguments)
{
    m_process.setProgram(binDir() + QStringLiteral("/collector-emulator"));
    m_process.setArguments(arguments);
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_path.isEmpty();
}

QString Emulator::WaitForEvent(const QString& prefix, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Lines that do not start with the prefix are consumed and lost, so an earlier event
        // cannot be waited for later.
        while (m_process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !m_process.waitForReadyRead(static_cast<int>(left.count())))
            return QString();
    }
}

bool Emulator::WaitForExit(std::chrono::seconds limit)
{
    return m_process.waitForFinished(static_cast<int>(std::chrono::milliseconds(limit).count()));
}

QString Emulator::Errors()
{
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

long long EventValue(const QString& event, const QString& key)
{
    // Fields are split on single spaces. For the field "samples=120" and the key samples the
    // result is 120; a missing key gives -1.
    for (const QString& part : event.split(QLatin1Char(' '))) {
        if (part.startsWith(key + QLatin1Char('=')))
            return part.mid(key.size() + 1).toLongLong();
    }
    return -1;
}

} // namespace qlxtest
