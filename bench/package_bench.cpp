// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving and opening an experiment package: six sensor columns of 60,000 rows, a
// full-HD picture and a report file, as the package save writes them (the workbook
// XML with data, the description, the members zipped with the package password) and as
// the open reads them (unpacked into a GUID folder, the workbook loaded).
//
// Peer: the same workbook XML (the same elements and texts, the rows' numbers formatted
// by the same code) written by Qt's QXmlStreamWriter, then packed by the "zip" program
// at the same level (-1) with the same password; the package save should take no more
// than twice as long. Before timing, both XML files are read back with
// QXmlStreamReader and must hold the same elements and texts. Reported: milliseconds
// per save or open and the package size. QLX_BENCH_SHORT=1 shrinks the columns to
// 2,000 rows.

#include "PairRatios.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uAppXML.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkBookDocument.h"
#include "ui/package/uPackageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace qlx;

namespace {

int RowCount()
{
    const char* shortMode = std::getenv("QLX_BENCH_SHORT");
    return shortMode && std::string(shortMode) == "1" ? 2000 : 60000;
}

std::unique_ptr<TWorkBook> RecordedWorkBook(int rows)
{
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    auto workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
    for (int c = 1; c <= 6; ++c) {
        TColumnInfo info;
        info.Type = QStringLiteral("RAW");
        info.Name = QStringLiteral("通道%1").arg(c);
        info.UnitLocal = QStringLiteral("V");
        info.VarName = QStringLiteral("U%1").arg(c);
        info.CollectOrder = c;
        TColumnPtr column = workbook->Columns().CreateColumn(info);
        // 10 ms apart, a sensor's smooth signal with a little noise in the last digits.
        for (int i = 0; i < rows; ++i)
            column->AddItem(
                TDataItem{static_cast<std::uint32_t>(i) * 10000u, 2.5 + std::sin(i * 0.01 * c) + (i % 7) * 0.0013, 0});
    }
    return workbook;
}

// The report and a picture panel's picture, made once.
struct TMediaFiles {
    QTemporaryDir dir;
    QString picture;
    QString report;
    TMediaFiles()
    {
        QImage image(1920, 1080, QImage::Format_RGB32);
        QPainter painter(&image);
        for (int y = 0; y < 1080; y += 40)
            painter.fillRect(0, y, 1920, 40, QColor::fromHsv((y / 4) % 360, 160, 220));
        painter.end();
        picture = dir.filePath(QStringLiteral("photo.jpg"));
        image.save(picture, "JPG", 90);
        report = dir.filePath(QStringLiteral("Exp.rtf"));
        QFile rtf(report);
        rtf.open(QIODevice::WriteOnly);
        rtf.write("{\\rtf1\\ansi ");
        QFile jpg(picture);
        jpg.open(QIODevice::ReadOnly);
        const QByteArray hex = jpg.readAll().toHex();
        for (int i = 0; i < 5; ++i)
            rtf.write("{\\pict\\jpegblip " + hex + "}\\par ");
        rtf.write("}");
    }
};

TMediaFiles& Media()
{
    static TMediaFiles files;
    return files;
}

// What the package save does after its dialog: the XML, the description, the zip.
void SavePackage(TWorkBook& workbook, const QString& package)
{
    QString guid = NewGuidString();
    guid.remove(u'{').remove(u'}');
    const QString temp = Globals().TmpDir + QStringLiteral("save-") + guid + u'/';
    QDir().mkpath(temp);
    workbook.SaveToFile(temp + pkg::kWorkbook, true);
    QFile::copy(Media().report, temp + pkg::kReport);
    WriteDescriptionFile(temp + pkg::kDescription, QStringLiteral("bench"));
    QFile::copy(Media().picture, temp + QStringLiteral("pl_2_0pic.jpg"));
    ZipFiles(
        package, Globals().PackagePassword,
        {temp + pkg::kWorkbook, temp + pkg::kReport, temp + pkg::kDescription, temp + QStringLiteral("pl_2_0pic.jpg")});
    DeleteFolder(temp);
}

void BM_PackageSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("bench.vkp"));
    auto workbook = RecordedWorkBook(RowCount());
    for ([[maybe_unused]] auto _ : state)
        SavePackage(*workbook, package);
    state.counters["package_MB"] = QFileInfo(package).size() / 1048576.0;
}

// The children a column's row writer gives, as QXmlStreamWriter elements.
class TStreamWriterOutput : public TXmlOutput {
public:
    explicit TStreamWriterOutput(QXmlStreamWriter& writer)
        : m_writer(writer)
    { }
    void BeginElement(const QString& name) override { m_writer.writeStartElement(name.toLower()); }
    void EndElement() override { m_writer.writeEndElement(); }
    void WriteValue(const QString& name, const QString& value) override
    {
        m_writer.writeTextElement(name.toLower(), value);
    }

private:
    QXmlStreamWriter& m_writer;
};

void PeerWriteElement(QXmlStreamWriter& writer, const TXmlElement& element)
{
    if (element.ChildCount() == 0 && !element.ChildWriter()) {
        writer.writeTextElement(element.Name(), element.Text());
        return;
    }
    writer.writeStartElement(element.Name());
    for (int i = 0; i < element.ChildCount(); ++i)
        PeerWriteElement(writer, *element.Child(i));
    if (element.ChildWriter()) {
        TStreamWriterOutput output(writer);
        element.ChildWriter()(output);
    }
    writer.writeEndElement();
}

// The workbook's document built as the save builds it, then written by
// QXmlStreamWriter, indented as ours is.
void PeerSaveXml(TWorkBook& workbook, const QString& path)
{
    TXML xml(kWorkBookRoot);
    workbook.SaveToXml(xml, true);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    PeerWriteElement(writer, *xml.Root());
    writer.writeEndDocument();
}

// Element names and texts of an XML file in document order ("<name" for a start,
// ">" for an end, "=text" for text that is not only white space). Our writer puts
// bytes above 127 of the code page as character references, the peer UTF-8: texts
// are compared only where both are plain ASCII.
std::vector<QString> XmlTokens(const QString& path)
{
    std::vector<QString> tokens;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tokens;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            tokens.push_back(u'<' + reader.name().toString());
            break;
        case QXmlStreamReader::EndElement:
            tokens.push_back(QStringLiteral(">"));
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                tokens.push_back(u'=' + reader.text().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        tokens.push_back(QStringLiteral("!error ") + reader.errorString());
    return tokens;
}

bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

// Empty when both files hold the same elements and texts, else the first difference.
std::string CompareXml(const QString& ours, const QString& peer)
{
    const std::vector<QString> a = XmlTokens(ours), b = XmlTokens(peer);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const bool texts = a[i].startsWith(u'=') && b[i].startsWith(u'=');
        if (texts && (!IsAscii(a[i]) || !IsAscii(b[i])))
            continue;
        return "token " + std::to_string(i) + ": ours \"" + a[i].left(60).toStdString() + "\", peer \"" +
               b[i].left(60).toStdString() + "\"";
    }
    if (a.size() != b.size() || a.empty())
        return "ours has " + std::to_string(a.size()) + " tokens, the peer " + std::to_string(b.size());
    return {};
}

void BM_PeerXmlThenZipProgram(benchmark::State& state)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        state.SkipWithError("the zip program is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("peer.zip"));
    auto workbook = RecordedWorkBook(RowCount());
    {
        const QString ours = dir.filePath(QStringLiteral("ours.xml"));
        const QString peer = dir.filePath(QStringLiteral("peer.xml"));
        workbook->SaveToFile(ours, true);
        PeerSaveXml(*workbook, peer);
        const std::string differs = CompareXml(ours, peer);
        if (!differs.empty()) {
            state.SkipWithError(("the peer's XML differs from ours at " + differs).c_str());
            return;
        }
    }
    for ([[maybe_unused]] auto _ : state) {
        const QString temp = dir.filePath(QStringLiteral("t/"));
        QDir().mkpath(temp);
        PeerSaveXml(*workbook, temp + pkg::kWorkbook);
        QFile::copy(Media().report, temp + pkg::kReport);
        WriteDescriptionFile(temp + pkg::kDescription, QStringLiteral("bench"));
        QFile::copy(Media().picture, temp + QStringLiteral("pl_2_0pic.jpg"));
        QFile::remove(package);
        QProcess process;
        process.setWorkingDirectory(temp);
        process.start(zip, {QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-P"), Globals().PackagePassword,
                            package, pkg::kWorkbook, pkg::kReport, pkg::kDescription, QStringLiteral("pl_2_0pic.jpg")});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            state.SkipWithError("zip failed");
        DeleteFolder(temp);
    }
    state.counters["package_MB"] = QFileInfo(package).size() / 1048576.0;
}

void BM_PackageOpen(benchmark::State& state)
{
    const int rows = RowCount();
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("bench.vkp"));
    SavePackage(*RecordedWorkBook(rows), package);
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        TWorkBookSetup setup;
        setup.DefaultAcquisition = false;
        auto workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
        state.ResumeTiming();
        TWorkBookDocument document;
        const QString xml = ReadExperimentFile(package, document);
        workbook->Load(document, true);
        state.PauseTiming();
        if (workbook->Columns().FindColumn(QStringLiteral("U6"))->ItemCount() != rows)
            state.SkipWithError("rows lost");
        DeleteFolder(QFileInfo(xml).absolutePath());
        workbook.reset();
        state.ResumeTiming();
    }
}

} // namespace

// Five saves or opens a repetition, three repetitions: the medians are the figures.
BENCHMARK(BM_PackageSave)->Name("package_save/qlx")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_PeerXmlThenZipProgram)
    ->Name("package_save/qxmlstreamwriter_then_zip")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);
BENCHMARK(BM_PackageOpen)->Name("package_open/qlx")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    TGlobalsScope scope;
    InitGlobalPaths(QString(), data.path());
    Globals().PackagePassword = QString::fromLatin1(kDefaultPackagePassword);
    benchmark::Initialize(&argc, argv);
    qlx::bench::TPairRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("package_save", "qlx", "qxmlstreamwriter_then_zip", 2.0);
    benchmark::Shutdown();
    return 0;
}
