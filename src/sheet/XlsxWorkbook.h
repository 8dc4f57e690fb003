#pragma once

#include "sheet/Workbook.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <QVector>

class QIODevice;
class ZipArchive;

// An Office Open XML workbook (.xlsx, .xlsm) read with our ZipArchive and QXmlStreamReader:
// workbook.xml (sheet order, names, the 1904 flag), its relationships, sharedStrings.xml (rich
// text runs joined, phonetic runs left out), styles.xml (numFmts and cellXfs) and the sheet
// parts (cell types s, str, inlineStr, b, n, e and d). Chart sheets are not listed.
class XlsxWorkbook : public Workbook {
    Q_DECLARE_TR_FUNCTIONS(XlsxWorkbook)

public:
    explicit XlsxWorkbook(const QString& path);

    Format format() const override { return Format::Xlsx; }
    // Reads the workbook's structure, shared strings and styles.
    bool load(QString* error);

protected:
    bool loadSheet(int index, SheetData* cells, QString* error) override;

private:
    enum class CellType { Number, Shared, Inline, Formula, Boolean, Error, Date };
    // What a <c> element held.
    struct RawCell {
        CellType type = CellType::Number;
        int style = 0;
        QString v;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
    };
    enum class CellOutcome { Stored, Skipped, BadSharedString };
    enum class ScanResult { Done, BadSharedString, ReadFailed, GiveUp };

    static CellType cellType(QByteArrayView t);
    CellOutcome storeCell(const RawCell& raw, int row, int column, SheetData* cells) const;
    // The quick reading of a sheet part as it inflates; GiveUp leaves it to readSheet().
    ScanResult scanSheet(QIODevice* part, SheetData* cells) const;
    bool readSheet(QIODevice* part, int index, SheetData* cells, QString* error) const;
    bool readPart(ZipArchive& zip, const QString& name, QByteArray* data, QString* error) const;
    bool parseWorkbook(const QByteArray& xml, QStringList* relIds, QString* error);
    QHash<QString, QPair<QString, QString>> parseRelationships(const QByteArray& xml,
                                                               const QString& baseDir) const;
    bool parseSharedStrings(const QByteArray& xml, QString* error);
    bool parseStyles(const QByteArray& xml, QString* error);
    QString damaged(const QString& detail) const;

    QStringList m_sheetParts;
    QStringList m_sharedStrings;
    QVector<QString> m_xfFormats; // cellXfs index -> format code
};
