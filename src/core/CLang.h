#pragma once
// The numbered interface texts and the interface fonts. Forms take their captions,
// menu entries and prompts by number (GetLang); an application words or translates
// any of them through rows of its language table. The same object carries the data
// font (grids, field editors), the caption font (prompts, captions, buttons, grid
// headers) and the tool bars' font name, from the application's site settings.
//
//   CLang& lang = modMain::Lang();          // the session's one instance
//   button->setText(lang.GetLang(40));      // "&Ok" unless overridden
//
// The font properties hand out and take the shared font objects, not copies.

#include "core/StdFont.h"
#include "platform/vb/Collection.h"

#include <QString>
#include <memory>
#include <optional>

class QWidget;
namespace ado {
class Connection;
}

class CLang {
public:
    CLang();
    ~CLang();

    // Null until InitFontDefaults has run.
    std::shared_ptr<StdFont> DataFont() const { return m_dataFont; }
    void setDataFont(std::shared_ptr<StdFont> eValue) { m_dataFont = std::move(eValue); }
    std::shared_ptr<StdFont> CaptionFont() const { return m_captionFont; }
    void setCaptionFont(std::shared_ptr<StdFont> eValue) { m_captionFont = std::move(eValue); }
    // Language selector of the memo editor: 1 selects its language code 33, else 1.
    qint32 typLang() const { return m_typLang; }
    void settypLang(qint32 eValue) { m_typLang = eValue; }
    // Font name for tool bars; "" keeps their own default font.
    QString DefaultMenuFont() const { return m_defaultMenuFont; }
    void setDefaultMenuFont(const QString& eValue) { m_defaultMenuFont = eValue; }
    QString DefaultDataFont() const { return m_defaultDataFont; }
    void setDefaultDataFont(const QString& eValue) { m_defaultDataFont = eValue; }
    QString DefaultCaptionFont() const { return m_defaultCaptionFont; }
    void setDefaultCaptionFont(const QString& eValue) { m_defaultCaptionFont = eValue; }

    // The override for the number when one is loaded, else the built-in English text;
    // "" for a number without either. Never fails.
    QString GetLang(qint32 number) const;

    // Settings "name" or "name, charset" (only the first two comma parts count). Makes
    // new data and caption fonts of 8 points, not bold, named by the settings ("Tahoma"
    // and "Arial" when empty). A part that cannot be applied shows "Default font
    // initialization error." and leaves the remaining steps undone.
    void InitFontDefaults(const QString& strFontMenu, const QString& strFontData, const QString& strFontCaption);

    // Loads the overrides from the language table of the open connection, replacing any
    // loaded before. A missing table loads none, silently. A failing row (a key loaded
    // twice) shows "Language Setting Error." and ends the load; earlier rows stay.
    void InitLangFromTable(const ado::Connection& conn);

    // The built-in English text of a number ("" for the gaps and outside 1 to 178).
    static QString BuiltInText(qint32 number);

private:
    std::optional<vb::Collection<QString>> m_overrides;
    std::shared_ptr<StdFont> m_dataFont;
    std::shared_ptr<StdFont> m_captionFont;
    qint32 m_typLang = 0;
    QString m_defaultMenuFont;
    QString m_defaultDataFont;
    QString m_defaultCaptionFont;
};

namespace modMain {

// The session's interface-text object, made on first use (SessionState::goLang).
CLang& Lang();

// Puts a tool bar on the menu font: its own default font when DefaultMenuFont is "",
// else that font name (the data font's character set travels with the font object).
void ApplyMenuFont(QWidget* toolbar);

} // namespace modMain
