// Tab-page and sub-catalog grid entries: field rows of the kinds F and G made from the
// catalog's tab rows, so that the record form is built from field rows alone.

#include "catalog/build/frmBuildProc.h"

#include "catalog/GridServices.h"
#include "catalog/build/BuildTransaction.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace catalog::build {

namespace {

const QString kTabsTitle = QStringLiteral("Updating Tabs and Grids");

void set(ado::Recordset& rs, const char* column, const QVariant& value) {
    rs.Fields(QString::fromLatin1(column)).setValue(value);
}

// qzPage as a 16-bit whole number; 0 when missing.
qint16 pageOf(const ado::Recordset& rs) {
    const QVariant v = rs.Fields(QStringLiteral("qzPage")).Value();
    if (modMain::IsBlank(v))
        return 0;
    return vb::CInt(v);
}

} // namespace

// Handles one kind per call: "F" makes tab pages, any other value makes grids. Old rows of the
// kind are deleted, then each usable tab row yields one field row. Errors are shown here and not
// passed on, so the caller sees only nCount, which holds the rows saved up to then.
void frmBuildProc::UpdateTabsAndGrids(ado::Recordset* rsTabs, ado::Recordset& rsDetails,
                                      const ado::Recordset* rsGenerator, long mCat, qint32& nCount,
                                      const QString& strKind, LastFieldTable& lastFields) {
    nCount = 0;
    try {
        const GeneratorValues gen = GeneratorValues::Read(rsGenerator);
        const bool tabs = strKind == QLatin1String("F");

        // Entries of this kind from an earlier build are always made anew.
        if (!(rsDetails.IsBOF() && rsDetails.IsEOF())) {
            for (rsDetails.MoveFirst(); !rsDetails.IsEOF(); rsDetails.MoveNext())
                if (rsDetails.Fields(QStringLiteral("qzFieldDataType")).Value().toString() == strKind)
                    rsDetails.Delete();
        }
        // Only the tab pass resets and fills these entries, so a grid pass leaves what it recorded
        // untouched.
        if (tabs)
            lastFields.fill(LastField{});
        // Tested only after the old entries are deleted, so a catalog that no longer has tab rows
        // loses its earlier entries too.
        if (!rsTabs || (rsTabs->IsBOF() && rsTabs->IsEOF()))
            return;

        // The sums are made in 64 bits, so large generator values do not overflow before Fit32
        // brings them to 32. With a left margin of 100, a column space of 200 and a box length of
        // 5000, span is 5300 and a tab entry becomes 5500 wide.
        const qint64 left = gen.nMarginLeft, top = gen.nMarginTop;
        const qint64 span = left + gen.nColumnSpace + gen.nMaxBoxLength;
        // Found once, because the search below reads this column for many detail rows per tab row.
        const int nameIndex = rsDetails.Fields().IndexOf(QStringLiteral("qzFieldName"));
        for (rsTabs->MoveFirst(); !rsTabs->IsEOF(); rsTabs->MoveNext()) {
            const qint16 page = pageOf(*rsTabs);
            const QString pageText = QString::number(page);
            const QString caption =
                modMain::ReadStringValue(rsTabs, QStringLiteral("qzName"), QStringLiteral("Page ") + pageText, false);
            const qint32 sub = modMain::ReadLongValue(rsTabs, QStringLiteral("qzSubCatalogId"), 0, false);
            // Both kinds skip such a row, but only the tab pass notes it, so a grid pass over the
            // same rows does not repeat the message.
            if (page < 1) {
                // The form numbers its pages from 1: such a row would be lost without a word.
                if (tabs)
                    m_notes << QStringLiteral("The tab page \"%1\" of catalog %2 has page number %3 and is not "
                                              "shown: pages count from 1.")
                                   .arg(caption)
                                   .arg(mCat)
                                   .arg(page);
                continue;
            }
            const QString comment =
                modMain::ReadStringValue(rsTabs, QStringLiteral("qzComment"), QString(), false).left(200);
            QString entry;
            if (tabs) {
                const QString last =
                    modMain::ReadStringValue(rsTabs, QStringLiteral("qzLastFieldOnPage"), QString(), false);
                if (!last.isEmpty()) {
                    // The page number is itself the index, so page 3 uses entry 3 and entry 0
                    // stays unset. A page beyond the array ends the whole pass through the catch
                    // below.
                    if (page < 0 || page >= qint16(lastFields.size()))
                        throw vb::Error::subscriptOutOfRange();
                    lastFields[size_t(page)] = LastField{true, last.toUpper()};
                }
                entry = QStringLiteral("Tab1.") + pageText;
            } else {
                // A tab row without a sub-catalog has nothing to show in a grid and gets no entry.
                if (sub == 0)
                    continue;
                entry = QStringLiteral("Grid") + pageText;
            }

            bool found = false;
            if (!(rsDetails.IsBOF() && rsDetails.IsEOF())) {
                // On a match the cursor stays on that row, and the values below are written to it;
                // otherwise AddNew makes a fresh row current.
                for (rsDetails.MoveFirst(); !rsDetails.IsEOF(); rsDetails.MoveNext())
                    if (rsDetails.Fields(nameIndex).Value().toString() == entry) {
                        found = true;
                        break;
                    }
            }
            // A row with this name can still exist, because the deletion above went by data type
            // and not by name. Such a row is taken over: it gets the new kind, caption and
            // position but keeps its description.
            if (!found) {
                rsDetails.AddNew();
                set(rsDetails, "qzCatalogId", qint64(mCat));
                set(rsDetails, "qzFieldName", entry);
                set(rsDetails, "qzFieldDescription", comment);
            }
            set(rsDetails, "qzFieldPrompt", caption);
            set(rsDetails, "qzShortPrompt", caption);
            set(rsDetails, "qzVisibleInEdit", 1);
            set(rsDetails, "qzFieldTabDialogPage", page < 1 ? 0 : int(page));
            set(rsDetails, "qzFieldDataType", strKind);
            // All tab entries share one position and size, and only page 1 gets qzFieldAmendOnly
            // 0.
            if (tabs) {
                set(rsDetails, "qzFieldX", Fit32(left));
                set(rsDetails, "qzFieldY", Fit32(top));
                set(rsDetails, "qzFieldHeight", 5300);
                set(rsDetails, "qzFieldWidth", Fit32(span + 200));
                set(rsDetails, "qzFieldAmendOnly", page == 1 ? 0 : 1);
                set(rsDetails, "qzFieldControlType", QStringLiteral("QZ.Tab.1"));
            } else {
                const bool first = page >= 1;
                set(rsDetails, "qzFieldX", first ? 100 : Fit32(left));
                set(rsDetails, "qzFieldY", first ? 400 : Fit32(top));
                set(rsDetails, "qzFieldHeight", first ? 4300 : 4800);
                set(rsDetails, "qzFieldWidth", Fit32(first ? span - 100 : span));
                set(rsDetails, "qzSubCatalogId", sub);
                set(rsDetails, "qzFieldControlType", QStringLiteral("QZ.Grid.1"));
            }
            // Written for rows taken over as well, so no earlier prompt position remains.
            for (const char* c : {"qzFieldPromptY", "qzFieldPromptX", "qzFieldPromptWidth", "qzFieldPromptHeight"})
                set(rsDetails, c, 0);
            set(rsDetails, "qzPromptVisible", 0);
            SaveBuildRow(rsDetails, kTabsTitle);
            // Counted after the save, so a row whose save throws is not included.
            ++nCount;
        }
    } catch (const std::exception& e) {
        // Only a vb::Error carries a number and a description; any other exception is shown with
        // its own text and the number 0.
        const auto* err = dynamic_cast<const vb::Error*>(&e);
        ui::MsgBox(QStringLiteral("Error '") + strKind + QStringLiteral("' with Catalog ") + QString::number(mCat) +
                       QLatin1Char('\r') + (err ? err->description() : QString::fromUtf8(e.what())) + QLatin1Char(' ') +
                       QString::number(err ? err->number() : 0),
                   ui::vbExclamation, ui::applicationTitle());
    }
}

} // namespace catalog::build
