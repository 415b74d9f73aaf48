/*
 * Keeps recent texts in order and stores them in a settings group under numbers from 1. Add and
 * Remove both go by IsSame, so the compare mode decides what counts as one entry; Load takes the
 * stored texts without that test.
 */
#include "core/recent_list.h"

#include <QDir>

namespace {

QString AbsoluteFolder(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

bool CRecentList::IsSame(const QString& a, const QString& b) const
{
    if (m_compare == Compare::Exact)
        return a == b;
    // A relative path is resolved against the current directory. "/Media/a/" and "/media/a" are
    // the same folder here.
    return AbsoluteFolder(a).compare(AbsoluteFolder(b), Qt::CaseInsensitive) == 0;
}

void CRecentList::Add(const QString& entry)
{
    if (entry.isEmpty())
        return;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (IsSame(m_entries[i], entry)) {
            // The listed spelling moves up and the new one is dropped.
            m_entries.move(i, 0);
            return;
        }
    }
    m_entries.prepend(entry);
    while (m_entries.size() > kSize)
        m_entries.removeLast();
}

void CRecentList::Remove(const QString& entry)
{
    if (entry.isEmpty())
        return;
    m_entries.removeIf([this, &entry](const QString& listed) { return IsSame(listed, entry); });
}

void CRecentList::Load(QSettings& settings, const QString& group)
{
    m_entries.clear();
    settings.beginGroup(group);
    for (int i = 1; i <= kSize; ++i) {
        const QString entry = settings.value(QString::number(i)).toString();
        if (!entry.isEmpty())
            m_entries.append(entry);
    }
    settings.endGroup();
}

void CRecentList::Save(QSettings& settings, const QString& group) const
{
    // Clears the numbers a longer earlier list would leave behind.
    settings.remove(group);
    settings.beginGroup(group);
    int number = 1;
    for (const QString& entry : m_entries) {
        if (!entry.isEmpty() && number <= kSize)
            settings.setValue(QString::number(number++), entry);
    }
    settings.endGroup();
}
