#pragma once
// COptionsPage1: the "General" page of the options sheet: the file filter applied to
// folders that arrive from outside (dropped, or handed over by the file manager), and the
// switch for the file manager's "Convert Video..." command. The switch shows the records
// as they are each time the page opens; OK writes the filter as typed and registers or
// unregisters the command, Cancel changes nothing. Failures are not reported: the next
// opening shows the real state.
#include "frame/property_page.h"

class QCheckBox;
class QLineEdit;
class CAppSettings;

class COptionsPage1 : public CPropertyPage
{
    Q_OBJECT
public:
    // settings is not owned; installDir is the folder of the program and its extension.
    COptionsPage1(CAppSettings* settings, const QString& installDir);

    QLineEdit* GetFilterEdit() const { return m_pFilterEdit; }
    QCheckBox* GetExtensionBox() const { return m_pExtensionBox; }
    QCheckBox* GetHardwareBox() const { return m_pHardwareBox; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnApply() override;

    QString filterText;
    int extensionOn = 0; // the number of handler records found; any of them shows a tick

private:
    CAppSettings* m_pSettings;
    QString m_strInstallDir;
    QLineEdit* m_pFilterEdit = nullptr;
    QCheckBox* m_pExtensionBox = nullptr;
    QCheckBox* m_pHardwareBox = nullptr;
};
