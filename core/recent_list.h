#pragma once
// CRecentList: up to 20 texts, most recent first. Adding a text that is already there
// moves it to the top; a new text goes to the top and pushes the last one out.
#include <QSettings>
#include <QString>
#include <QStringList>

class CRecentList
{
public:
    enum class Compare {
        Exact,  // texts compare exactly
        Folder, // texts are folder paths: made absolute, letter case ignored
    };
    static constexpr int kSize = 20;

    explicit CRecentList(Compare compare = Compare::Exact) : m_compare(compare) {}

    void Add(const QString& entry);
    // Takes the entry (as the list compares texts) out of the list.
    void Remove(const QString& entry);
    const QStringList& GetEntries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

    // Reads the values "1" to "20" of the group (a missing value ends nothing: it is an
    // empty entry, and empty entries are dropped).
    void Load(QSettings& settings, const QString& group);
    // Deletes the group and writes every entry under its number.
    void Save(QSettings& settings, const QString& group) const;

private:
    bool IsSame(const QString& a, const QString& b) const;

    Compare m_compare;
    QStringList m_entries;
};
