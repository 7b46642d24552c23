#pragma once
// The command words of the memo menus that other parts of the editor complete: the file
// words (LOAD, SAVEAS, PRINT), the format dialogs (LIST, STYLE, PARAGRAPH, ATTR) and the
// new-link words (INSLINK, INSLINKBUTTON, INSLINKDLBUT, INSLINKEMAIL, INSLINKIMGLNK).
// CHtml::qztlbHtmlWasClicked runs the handler registered for such a word; a word without
// one does nothing.

#include <QString>
#include <functional>

class QWidget;
class RichTextEdit;

namespace richtext {

using HtmlCommand = std::function<void(RichTextEdit* tx, QWidget* frmParent)>;

// The words handed to registered handlers rather than inserted as fields.
bool IsHandlerWord(const QString& word);
// Registers (or with an empty handler removes) the handler of one such word.
void SetHtmlCommand(const QString& word, HtmlCommand handler);

} // namespace richtext

namespace richtext {

// The link dialogs a click on a link field (field number) or on an image (image number)
// opens; set by the link dialogs' owner. Without them a click does nothing.
using LinkDialog = std::function<void(RichTextEdit* tx, int number)>;
void SetLinkDialogs(LinkDialog link, LinkDialog image);
void ShowLinkDialog(RichTextEdit* tx, int field);
void ShowImageLinkDialog(RichTextEdit* tx, int image);

} // namespace richtext
