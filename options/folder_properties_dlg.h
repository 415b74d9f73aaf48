#pragma once
// CFolderPropertiesDlg: a folder's place, size and number of files and folders. The totals
// are added up on a worker thread; closing the box stops it.
#include <memory>

#include <QDialog>

class QLabel;

class CFolderPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFolderPropertiesDlg(const QString& folder, QWidget* parent = nullptr);
    ~CFolderPropertiesDlg() override;

    bool IsCounting() const { return m_counting != nullptr; }
    QString GetSizeText() const;
    QString GetContentsText() const;

signals:
    void CountingDone();

private:
    struct Counting;
    void OnCounted(qint64 bytes, qint64 files, qint64 folders);

    QLabel* m_pSize;
    QLabel* m_pContents;
    std::shared_ptr<Counting> m_counting;
};
