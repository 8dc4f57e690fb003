/*
 * Keeps a settings file as a list of lines, each tagged with its section; key lines also carry a
 * trimmed key and value. A write can therefore change one line and put every other line back as it
 * was read. reload() fills the list and find() locates a key, while writeString() reloads, edits,
 * and then saves through QSaveFile.
 */
#include "core/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

IniFile::IniFile(const QString& path) : m_path(path) { reload(); }

void IniFile::reload() {
    // The list is cleared first, so a file that cannot be opened reads as empty and every lookup
    // returns its default.
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // The piece after a final newline is dropped, so save(), which ends every line with a
        // newline, does not add a blank line on each round.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        Line l;
        l.text = raw;
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            section = t.mid(1, t.size() - 2).trimmed();
            l.section = section;
        } else {
            l.section = section;
            const int eq = raw.indexOf(QLatin1Char('='));
            // A key needs text before '='. Lines starting with ';' or '#', and lines such as "=x",
            // stay plain text.
            if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
                l.key = raw.left(eq).trimmed();
                l.value = raw.mid(eq + 1).trimmed();
            }
        }
        m_lines.push_back(l);
    }
}

int IniFile::find(const QString& section, const QString& key) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        // The first matching line wins when a key appears twice.
        if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0 &&
            l.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const int i = find(section, key);
    return i < 0 ? def : m_lines[i].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // A missing key reads as empty text, which fails toInt and so also gives def.
    const int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool IniFile::hasKey(const QString& section, const QString& key) const { return find(section, key) >= 0; }

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // Another instance of the program may have written other keys since this one read the
    // file: change this key in the file as it is now.
    reload();
    const int i = find(section, key);
    if (i >= 0) {
        Line& l = m_lines[i];
        l.value = value;
        // The line is rebuilt from the key as spelled in the file, so "  Port = 80" becomes
        // "Port=81".
        l.text = l.key + QLatin1Char('=') + value;
        return save();
    }
    // Append to the last line of an existing section, or start a new section at the end.
    int last = -1;
    for (int j = 0; j < m_lines.size(); ++j) {
        // last ends on the final non-blank line of the section, header included, so the new key
        // goes before any blank lines that close the section.
        if (m_lines[j].section.compare(section, Qt::CaseInsensitive) == 0) {
            if (!m_lines[j].text.trimmed().isEmpty())
                last = j;
        }
    }
    Line l;
    l.key = key;
    l.value = value;
    l.text = key + QLatin1Char('=') + value;
    if (last >= 0) {
        l.section = m_lines[last].section;
        m_lines.insert(last + 1, l);
    } else {
        // A blank line separates the new section from a non-blank last line.
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty()) {
            Line blank;
            blank.section = m_lines.last().section;
            m_lines.push_back(blank);
        }
        Line header;
        header.section = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.push_back(header);
        l.section = section;
        m_lines.push_back(l);
    }
    return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::save() const {
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const Line& l : m_lines)
        out += l.text.toUtf8() + "\n";
    f.write(out);
    return f.commit();
}
