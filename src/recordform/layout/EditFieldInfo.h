#pragma once
// The descriptor of one generated control of the record form: a field's control, its
// prompt label or a companion. The form finds every control's field through it, and every
// field's control through strControlName and nControlIndex. The catalog build fills it.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace recordform {

struct EditFieldInfo {
    QString strControlName; // control array, e.g. "fldStr"
    QString strFieldName; // column shown; empty for prompts and companions
    QString strPrompt;
    qint32 nControlIndex = 0; // element index in the array
    qint32 nPage = 1; // tab page, from 1
    qint32 nLayoutClass = 0; // 0 fixed, 1 scale both, 2 scale width, 3 move down
    qint32 nWidth = 0; // twips
    qint32 nHeight = 0;
    qint32 nTop = 0;
    qint32 nLeft = 0;
    bool bMustInput = false;
    QString strPickDataSource;
    qint32 nSubCatalogId = 0; // drop-down catalog (or a grid's sub-catalog)
    qint32 nPickLink = 0;
    qint32 nPickReplace = 0;
    QVariant vPickValue;
    bool bPickValueEmpty = true;
    QString strLinkFieldName;
    qint32 nPickRecordset = 0;
    qint32 nStoredKind = 19;
    qint32 nKind = 19;
    bool bShowWithPage = true;
    QString strDescription;
    QString strDefaultValue;
    QString strFormatName;
    qint32 nMaxChars = 0;
    bool bReadOnly = false;
    bool bAlignRight = false;
    QString strDataType;
    QByteArray bytImage; // picture or object bytes waiting to be written
    bool bImageChanged = false;
    QString strImageFile; // description shown as tooltip or text
    QString strMemoLoaded; // a plain memo's text as loaded: an edit keeps its line breaks
};

} // namespace recordform
