#pragma once
// The catalog renderer of the generated web site, created by name as "qzWeb.clsParse":
// a page hands it the connection and a catalog id (BuildCatInfo), gets the catalog's
// record source, fills its search or key placeholders, opens the records itself and has
// them drawn as item boxes, a paged table or a rating form.
//
// No member shows a message or throws: a failure comes back as a text beginning with
// the member's name and ": ". Every value from the database or the request is made safe
// for where it lands in the page (web/WebMarkup.h); titles and content are markup by
// design and pass the one sanitiser, which shows what it would not run as text.

#include "platform/ado/Connection.h"
#include "web/clsDb.h"
#include "platform/ado/Recordset.h"
#include "web/WebMarkup.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>

namespace web {

class clsParse : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString strSOFTIMAGES READ strSOFTIMAGES)
    Q_PROPERTY(QString strFont READ strFont)
    Q_PROPERTY(QString strASP_PAGES READ strASP_PAGES)
    Q_PROPERTY(QString strLinkText READ strLinkText)
    Q_PROPERTY(QString strKeyFld READ strKeyFld)
    Q_PROPERTY(QString strTitleFld READ strTitleFld)
    Q_PROPERTY(QString strContentFld READ strContentFld)
    Q_PROPERTY(QString strImage1Fld READ strImage1Fld)
    Q_PROPERTY(QString strImage2Fld READ strImage2Fld)
    Q_PROPERTY(QString strImage3Fld READ strImage3Fld)
    Q_PROPERTY(QString strHeader1Fld READ strHeader1Fld)
    Q_PROPERTY(QString strHeader2Fld READ strHeader2Fld)
    Q_PROPERTY(QString strHeader3Fld READ strHeader3Fld)
    Q_PROPERTY(QString strHeader1Prompt READ strHeader1Prompt)
    Q_PROPERTY(QString strHeader2Prompt READ strHeader2Prompt)
    Q_PROPERTY(QString strHeader3Prompt READ strHeader3Prompt)
    Q_PROPERTY(QString strHeaderRowBgColor READ strHeaderRowBgColor)
    Q_PROPERTY(QString strDarkColor READ strDarkColor)
    Q_PROPERTY(QString strLightColor READ strLightColor)
    Q_PROPERTY(bool blnForceLink READ blnForceLink)
    Q_PROPERTY(QString strTitleColor READ strTitleColor)
    Q_PROPERTY(qint32 lngTitleSize READ lngTitleSize)
    Q_PROPERTY(QString strTitleBgColor READ strTitleBgColor)
    Q_PROPERTY(qint32 lngContentSize READ lngContentSize)
    Q_PROPERTY(QString strContentColor READ strContentColor)
    Q_PROPERTY(QString strContentBgColor READ strContentBgColor)
    Q_PROPERTY(QString strBorderColor READ strBorderColor)
    Q_PROPERTY(QString strBannerText READ strBannerText)
    Q_PROPERTY(QString strBannerColor READ strBannerColor)
    Q_PROPERTY(qint32 lngBannerSize READ lngBannerSize)
    Q_PROPERTY(QString strBannerBgColor READ strBannerBgColor)
    Q_PROPERTY(QString strDefTemplate READ strDefTemplate)
    Q_PROPERTY(QString strItemBorderColor READ strItemBorderColor)
    Q_PROPERTY(qint32 lngItemsPerPage READ lngItemsPerPage)
    Q_PROPERTY(bool blnShowMailThis READ blnShowMailThis)
    Q_PROPERTY(qint32 lngQuestionId READ lngQuestionId)
    Q_PROPERTY(bool blnShowSurvey READ blnShowSurvey)
    Q_PROPERTY(bool blnShowSurveyResults READ blnShowSurveyResults)
    Q_PROPERTY(bool blnShowSurveyReadComments READ blnShowSurveyReadComments)
    Q_PROPERTY(QString strSurveyQuestion READ strSurveyQuestion)
    Q_PROPERTY(QString strSurvey1Prompt READ strSurvey1Prompt)
    Q_PROPERTY(QString strSurvey2Prompt READ strSurvey2Prompt)
    Q_PROPERTY(QString strSurvey3Prompt READ strSurvey3Prompt)
    Q_PROPERTY(QString strSurvey4Prompt READ strSurvey4Prompt)
    Q_PROPERTY(bool blnToggleColors READ blnToggleColors)

public:
    // The catalog's web settings, as the properties give them.
    struct Settings {
        QString strSOFTIMAGES;
        QString strFont;
        QString strASP_PAGES;
        QString strLinkText;
        QString strKeyFld;
        QString strTitleFld;
        QString strContentFld;
        QString strImage1Fld;
        QString strImage2Fld;
        QString strImage3Fld;
        QString strHeader1Fld;
        QString strHeader2Fld;
        QString strHeader3Fld;
        QString strHeader1Prompt;
        QString strHeader2Prompt;
        QString strHeader3Prompt;
        QString strHeaderRowBgColor;
        QString strDarkColor;
        QString strLightColor;
        bool blnForceLink = false;
        QString strTitleColor;
        qint32 lngTitleSize = 0;
        QString strTitleBgColor;
        qint32 lngContentSize = 0;
        QString strContentColor;
        QString strContentBgColor;
        QString strBorderColor;
        QString strBannerText;
        QString strBannerColor;
        qint32 lngBannerSize = 0;
        QString strBannerBgColor;
        QString strDefTemplate;
        QString strItemBorderColor;
        qint32 lngItemsPerPage = 0;
        bool blnShowMailThis = false;
        qint32 lngQuestionId = 0;
        bool blnShowSurvey = false;
        bool blnShowSurveyResults = false;
        bool blnShowSurveyReadComments = false;
        QString strSurveyQuestion;
        QString strSurvey1Prompt;
        QString strSurvey2Prompt;
        QString strSurvey3Prompt;
        QString strSurvey4Prompt;
        bool blnToggleColors = false;
    };

    // The properties' names in interface order.
    static const QStringList& propertyNames();

    QString strSOFTIMAGES() const { return m.strSOFTIMAGES; }
    QString strFont() const { return m.strFont; }
    QString strASP_PAGES() const { return m.strASP_PAGES; }
    QString strLinkText() const { return m.strLinkText; }
    QString strKeyFld() const { return m.strKeyFld; }
    QString strTitleFld() const { return m.strTitleFld; }
    QString strContentFld() const { return m.strContentFld; }
    QString strImage1Fld() const { return m.strImage1Fld; }
    QString strImage2Fld() const { return m.strImage2Fld; }
    QString strImage3Fld() const { return m.strImage3Fld; }
    QString strHeader1Fld() const { return m.strHeader1Fld; }
    QString strHeader2Fld() const { return m.strHeader2Fld; }
    QString strHeader3Fld() const { return m.strHeader3Fld; }
    QString strHeader1Prompt() const { return m.strHeader1Prompt; }
    QString strHeader2Prompt() const { return m.strHeader2Prompt; }
    QString strHeader3Prompt() const { return m.strHeader3Prompt; }
    QString strHeaderRowBgColor() const { return m.strHeaderRowBgColor; }
    QString strDarkColor() const { return m.strDarkColor; }
    QString strLightColor() const { return m.strLightColor; }
    bool blnForceLink() const { return m.blnForceLink; }
    QString strTitleColor() const { return m.strTitleColor; }
    qint32 lngTitleSize() const { return m.lngTitleSize; }
    QString strTitleBgColor() const { return m.strTitleBgColor; }
    qint32 lngContentSize() const { return m.lngContentSize; }
    QString strContentColor() const { return m.strContentColor; }
    QString strContentBgColor() const { return m.strContentBgColor; }
    QString strBorderColor() const { return m.strBorderColor; }
    QString strBannerText() const { return m.strBannerText; }
    QString strBannerColor() const { return m.strBannerColor; }
    qint32 lngBannerSize() const { return m.lngBannerSize; }
    QString strBannerBgColor() const { return m.strBannerBgColor; }
    QString strDefTemplate() const { return m.strDefTemplate; }
    QString strItemBorderColor() const { return m.strItemBorderColor; }
    qint32 lngItemsPerPage() const { return m.lngItemsPerPage; }
    bool blnShowMailThis() const { return m.blnShowMailThis; }
    qint32 lngQuestionId() const { return m.lngQuestionId; }
    bool blnShowSurvey() const { return m.blnShowSurvey; }
    bool blnShowSurveyResults() const { return m.blnShowSurveyResults; }
    bool blnShowSurveyReadComments() const { return m.blnShowSurveyReadComments; }
    QString strSurveyQuestion() const { return m.strSurveyQuestion; }
    QString strSurvey1Prompt() const { return m.strSurvey1Prompt; }
    QString strSurvey2Prompt() const { return m.strSurvey2Prompt; }
    QString strSurvey3Prompt() const { return m.strSurvey3Prompt; }
    QString strSurvey4Prompt() const { return m.strSurvey4Prompt; }
    bool blnToggleColors() const { return m.blnToggleColors; }

    // The catalog's record source with "{@CurWebPage}" filled, its settings loaded; ""
    // for catalog 0 without a row; else "BuildCatInfo: Catalog <id> Not Found." or
    // "BuildCatInfo (Catalog <id>): " and the description.
    Q_INVOKABLE QString BuildCatInfo(QVariant& objCurConn, const QVariant& intCatId, const QVariant& intPageId,
                                     const QString& strASP_PAGES, const QString& strFont, const QString& strSOFTIMAGES);
    // Paragraphs start to end of a text whose paragraphs are parted by "<BR>" (any case).
    Q_INVOKABLE QString GetParagraph(QVariant& vstrParam, const QVariant& intParagraphStart,
                                     const QVariant& intParagraphEnd);
    // A column of the recordset's current row ("T.Name" reads Name); "", 0 or false
    // when it cannot be read.
    Q_INVOKABLE QString rsReadAlpha(QVariant& rs, const QVariant& strField);
    Q_INVOKABLE double rsReadNum(QVariant& rs, const QVariant& strField);
    Q_INVOKABLE bool rsReadBool(QVariant& rs, const QVariant& strField);
    // One item box: "PARTIAL" the first paragraph and a link, any other run type in full.
    Q_INVOKABLE QString ShowContent(const QString& strRunType, QVariant& varRs, const QString& strImgPosition,
                                    const QString& strShowColorNow, int lngPickCatId, int lngWebPage,
                                    const QString& strTitle);
    // Records lngStartRec to lngStopRec of a freshly opened recordset in 1 to 5 columns of
    // item boxes, with the paging row.
    Q_INVOKABLE QString ShowMainTable(QVariant& varRs, int lngPickCenterCatId, int lngStartRec, int lngStopRec,
                                      const QString& strPrimaryBgColor, const QString& strSearchPhrase, int lngPageId,
                                      int lngColCount, const QString& strDefaultPage, const QString& strMyFont);
    // "{@SearchPhrase}" and "{@NumSearch}" filled with the phrase ("+" read as a blank,
    // written back), each safe where it stands in the statement.
    Q_INVOKABLE QString qzMakeSearch(const QString& strSQL, QVariant& varstrSearchPhrase);
    // "{@KeyValue}" filled with a whole number; any other key runs nothing.
    Q_INVOKABLE QString qzMakePickExact(const QString& strSQL, const QString& strNumKeyVal);
    // The rating form of an item, with the shares given so far.
    Q_INVOKABLE QString qzShowSurvey(QVariant& objCurConn, int lngContentId, int lngCatalogId, int lngWidth,
                                     const QString& strPrimaryColor, const QString& strSurveyLightColor,
                                     const QString& strSurveySubmitPage, int lngWebPage, const QString& strTemplate,
                                     const QString& strRateResultsBackColor, const QString& strMyFont,
                                     const QString& strQuestionFontColor, const QString& strRateResultFontColor,
                                     const QString& strHeading, const QString& strLinkToCommentPage,
                                     const QString& strWriteComments, const QString& strReadComments);

    // Library-internal.
    // ShowMainTable with the record count given (-1: not known).
    QString ShowMainTableCounted(const ado::Recordset& rs, long recordCount, int lngPickCenterCatId, int lngStartRec,
                                 int lngStopRec, const QString& strPrimaryBgColor, const QString& strSearchPhrase,
                                 int lngPageId, int lngColCount, const QString& strDefaultPage,
                                 const QString& strMyFont);
    // The address of an item's full page (safe for a quoted attribute); "" on failure. The
    // key is the item's key as text, one value per column of the key (see keyArgument).
    QString BuildItemUrl(const ado::Recordset& rs, const QStringList& key, qint32 catalogId, qint16 webPage) const;
    // The address argument that carries part `part` (from 0) of an item's key: "id", "id2", ...
    static QString keyArgument(qsizetype part);
    // The columns whose values name one item in its links: the key field unless set here
    // (a catalog whose key has several columns names them all).
    void setItemKeyColumns(const QStringList& columns) { m_itemKey = columns; }
    QStringList itemKeyColumns() const { return m_itemKey.isEmpty() ? QStringList{m.strKeyFld} : m_itemKey; }
    // The row's values of those columns, as text ("" for Null).
    QStringList itemKey(const ado::Recordset& rs) const;
    // The item page's name from the row's qzTemplate: missing, empty or numeric give
    // "qzWebStyle1.asp", Null gives "".
    static QString itemPageName(const ado::Recordset& rs);
    // Where ratings and comments keep an item, named by its key as its links carry it: a key
    // of one whole number, as written, in qzContentId; any other key (a text such as "0001",
    // a key of several columns) whole in qzContentKey, case kept in a case-blind column.
    struct RatedItem {
        QString column;
        QVariant value;
        // What a new rating or comment row is given to name the item: qzContentId Null
        // beside a key, so that no whole-number item reads it.
        QStringList names() const;
        QVariantList values() const;
    };
    static RatedItem ratedItem(const QStringList& key);
    // qzShowSurvey for an item named by its key as its links carry it; the form and its
    // links carry every part of it (see keyArgument).
    QString showSurvey(QVariant& objCurConn, const QStringList& key, int lngCatalogId, int lngWidth,
                       const QString& strPrimaryColor, const QString& strSurveyLightColor,
                       const QString& strSurveySubmitPage, int lngWebPage, const QString& strTemplate,
                       const QString& strRateResultsBackColor, const QString& strMyFont,
                       const QString& strQuestionFontColor, const QString& strRateResultFontColor,
                       const QString& strHeading, const QString& strLinkToCommentPage,
                       const QString& strWriteComments, const QString& strReadComments);
    // The addresses of the rating's comment pages (write and read).
    QString BuildRateUrl(qint32 key, qint32 catalogId, qint32 webPage, const QString& heading,
                         const QString& templatePage, qint32 questionId, const QString& targetPage) const;
    QString BuildRateResultsUrl(qint32 key, qint32 catalogId, qint32 webPage, const QString& heading,
                                const QString& templatePage, qint32 questionId, const QString& targetPage) const;

    static QString readAlpha(const ado::Recordset& rs, const QString& field);
    static double readNum(const ado::Recordset& rs, const QString& field);
    static bool readBool(const ado::Recordset& rs, const QString& field);
    // What the last BuildCatInfo, ShowContent or qzShowSurvey swallowed into its text; null
    // when it did its work. A page built from that text would look whole and not be.
    std::exception_ptr failure() const { return m_failure; }

private:
    QString showContent(const QString& strRunType, const ado::Recordset& rs, const QString& strImgPosition,
                        const QString& strShowColorNow, int lngPickCatId, int lngWebPage, const QString& strTitle);
    QString rateUrl(const QStringList& key, qint32 catalogId, qint32 webPage, const QString& heading, const QString& templatePage,
                    qint32 questionId, const QString& targetPage, const char* templateArgument) const;

    Settings m;
    QStringList m_itemKey;
    markup::HtmlBuffer m_html;
    std::exception_ptr m_failure;
};

} // namespace web

Q_DECLARE_METATYPE(ado::Recordset)
