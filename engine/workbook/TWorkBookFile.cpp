// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The workbook file: every section of the experiment in one XML document.

#include "TWorkBook.h"

#include "TColumnsSection.h"
#include "TLayouts.h"
#include "TPauseMarksSection.h"
#include "TRunList.h"
#include "TSensorList.h"
#include "TTypedSamples.h"
#include "TWorkBookDocument.h"
#include "TWorkbookProperty.h"
#include "TWorkbookReport.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/uAppXML.h"
#include "engine/startup/TAppObjects.h"

namespace qlx {

IXmlStorable* GlobalFilterStorable();

namespace {

// The program-wide objects saved with a workbook, when they exist.
struct TCompanions {
    IXmlStorable* Filter = nullptr;
    IXmlStorable* Gdm = nullptr;
    IXmlStorable* Zd = nullptr;
};

TCompanions companions()
{
    TAppObjects& app = App();
    TCompanions c;
    c.Filter = GlobalFilterStorable();
    c.Gdm = app.GdmManager.get();
    c.Zd = app.ZdManager.get();
    return c;
}

void saveSection(TXML& xml, const QString& name, IXmlStorable& section, bool withData)
{
    section.SaveToXml(xml, xml.AddSection(name), withData);
}

} // namespace

void TWorkBook::SaveToFile(const QString& path, bool withData)
{
    TXML xml(kWorkBookRoot);
    SaveToXml(xml, withData);
    xml.SaveToFile(path);
}

void TWorkBook::SaveToXml(TXML& xml, bool withData)
{
    TColumnsSection columns(*m_columns);
    saveSection(xml, QStringLiteral("Property"), *m_property, withData);
    saveSection(xml, QStringLiteral("Sensorlist"), *m_sensors, withData);
    saveSection(xml, QStringLiteral("Columns"), columns, withData);
    saveSection(xml, QStringLiteral("Layouts"), *m_layouts, withData);
    saveSection(xml, QStringLiteral("Views"), *m_views, withData);
    saveSection(xml, QStringLiteral("Report"), *m_report, withData);
    saveSection(xml, QStringLiteral("Help"), *m_help, withData);
    const TCompanions c = companions();
    if (c.Filter)
        saveSection(xml, QStringLiteral("Filter"), *c.Filter, withData);
    if (c.Gdm)
        saveSection(xml, QStringLiteral("GDMMANAGE"), *c.Gdm, withData);
    if (c.Zd)
        saveSection(xml, QStringLiteral("ZDMANAGER"), *c.Zd, withData);
    // Written only when there is something to say, so that a workbook without kept
    // runs is written as before.
    if (m_runs->KeepEveryRun() || (withData && !m_runs->Empty())) {
        m_runs->SetCurrentRun(m_runNumber);
        saveSection(xml, QStringLiteral("Runs"), *m_runs, withData);
    }
    if (!m_typed->Empty())
        saveSection(xml, QStringLiteral("TypedSamples"), *m_typed, withData);
    if (withData && !m_columns->AllPauseMarks().empty()) {
        TPauseMarksSection pauses(*m_columns);
        saveSection(xml, QStringLiteral("Pauses"), pauses, withData);
    }
}

void TWorkBook::LoadFromFile(const QString& path, bool withData)
{
    // The whole file is parsed before anything of the workbook changes; rows read on
    // the way wait beside the document.
    TWorkBookDocument document;
    document.Read(path);
    Load(document, withData);
}

void TWorkBook::Load(TWorkBookDocument& document, bool withData)
{
    TColumnsSection columns(*m_columns, document.Rows());
    LoadSections(document.Xml(), withData, columns);
}

void TWorkBook::LoadFromXml(TXML& xml, bool withData)
{
    TColumnsSection columns(*m_columns);
    LoadSections(xml, withData, columns);
}

void TWorkBook::LoadSections(TXML& xml, bool withData, TColumnsSection& columns)
{
    m_property->LoadFromXml(xml, xml.FindSection(QStringLiteral("Property")), false);
    m_sensors->LoadFromXml(xml, xml.FindSection(QStringLiteral("Sensorlist")), false);
    columns.LoadFromXml(xml, xml.FindSection(QStringLiteral("Columns")), withData);
    m_layouts->LoadFromXml(xml, xml.FindSection(QStringLiteral("Layouts")), false);
    m_views->LoadFromXml(xml, xml.FindSection(QStringLiteral("Views")), false);
    m_report->LoadFromXml(xml, xml.FindSection(QStringLiteral("Report")), false);
    m_help->LoadFromXml(xml, xml.FindSection(QStringLiteral("Help")), false);
    // A missing section leaves these program-wide objects as they are.
    const TCompanions c = companions();
    if (TXmlElement* filter = xml.FindSection(QStringLiteral("Filter")); filter && c.Filter)
        c.Filter->LoadFromXml(xml, filter, false);
    if (TXmlElement* gdm = xml.FindSection(QStringLiteral("GDMMANAGE")); gdm && c.Gdm)
        c.Gdm->LoadFromXml(xml, gdm, false);
    if (TXmlElement* zd = xml.FindSection(QStringLiteral("ZDMANAGER")); zd && c.Zd)
        c.Zd->LoadFromXml(xml, zd, false);
    TXmlElement* runs = xml.FindSection(QStringLiteral("Runs"));
    m_runs->LoadFromXml(xml, runs, withData);
    // With the runs' own numbers at hand, pause marks keep theirs beyond 16 too.
    TPauseMarksSection pauses(*m_columns, runs && withData);
    pauses.LoadFromXml(xml, xml.FindSection(QStringLiteral("Pauses")), withData);
    if (runs && withData)
        restoreRunNumbers();
    m_typed->LoadFromXml(xml, xml.FindSection(QStringLiteral("TypedSamples")), withData);
    // A file whose column went missing has nothing to type into.
    if (!m_typed->Empty() && !m_columns->FindColumn(m_typed->VarName()))
        m_typed->LoadFromXml(xml, nullptr, withData);
    m_runNumber = m_columns->MaxCollectOrder();
}

} // namespace qlx
