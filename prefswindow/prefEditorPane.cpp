// The Editor pane: line numbers, invisible characters, font and size of clip text, and the
// external editor.
#include "prefswindow/PrefsPanes.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "mainwindow/MainWindow.h"
#include "platform/Workspace.h"
#include "prefswindow/PaneControls.h"
#include "strings/LocStrings.h"
#include "toolkit/DialogService.h"
#include "toolkit/Graphics.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Fonts.h"
#include "toolkit/Label.h"
#include "viewer/ClipViewerPane.h"
#include "viewer/QBSourceViewerControl.h"
#include "viewer/QBXMLField.h"
#include "viewer/XMFNContainer.h"
#include "viewer/clipContainer.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QPainter>
#include <QSettings>
#include <QStyle>

namespace {

// Names under which the settings are stored. The pane, its icon canvas and the handlers below read
// and write the same keys, so a changed spelling would lose the values users already have.
const QString kEditorPath = QStringLiteral("externalEditorPath");
const QString kLineNumbers = QStringLiteral("source_linenumbers");
const QString kHiddenCharacters = QStringLiteral("source_hiddencharacters");
const QString kFont = QStringLiteral("source_font");
const QString kFontSize = QStringLiteral("source_fontsize");

// Where applications are listed on the desktop (their desktop entries).
const QString kApplicationsFolder = QStringLiteral("/usr/share/applications");

// The XML source view of the main window's clip viewer, when the main window, its viewer and
// that view exist; none of them is made for the asking.
QBSourceView *existingSourceView()
{
    MainWindow *window = MainWindow::existing();
    auto *viewer = window ? dynamic_cast<clipContainer *>(window->clipViewer()) : nullptr;
    return viewer ? viewer->XML_Viewer() : nullptr;
}

// The text field inside the source view, or null when there is no such view or it is not a
// QBSourceViewerControl. Font and size changes go through it, while the check boxes use the view
// itself.
QBXMLField *existingXmlField()
{
    auto *control = dynamic_cast<QBSourceViewerControl *>(existingSourceView());
    return control ? control->xmlField() : nullptr;
}

// The custom-function view of the main window's clip viewer, when both exist.
XMFNContainer *existingFunctionView()
{
    MainWindow *window = MainWindow::existing();
    auto *viewer = window ? dynamic_cast<ClipViewerPane *>(window->clipViewer()) : nullptr;
    return viewer ? dynamic_cast<XMFNContainer *>(viewer->viewer(QBClipTypeViewer::Slot::XMFN)) : nullptr;
}

bool isDefaultEditor(const QString &path)
{
    return path == QBDefaultPrefs::defaultExternalEditorPath();
}

} // namespace

// Draws the icon of the stored editor, reading the preference at each paint rather than keeping a
// copy. Whoever changes the editor must therefore store the path before asking for a refresh. An
// empty path or a file that is gone leaves the canvas blank.
void EditorIconCanvas::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    const QString path = Prefs::GetPref(kEditorPath).toString();
    const int side = Width();
    QImage icon;
    if (isDefaultEditor(path)) {
        icon = QIcon::fromTheme(QStringLiteral("accessories-text-editor"),
                                qApp->style()->standardIcon(QStyle::SP_FileIcon))
                   .pixmap(side, side)
                   .toImage();
    } else if (!path.isEmpty() && QFileInfo::exists(path)) {
        icon = platform::Workspace::instance().iconForFile(path, side);
    }
    if (!icon.isNull())
        g.painter().drawImage(QRect(0, 0, side, side), icon);
}

// Creates and wires the controls but reads no preference; Event_Open fills them in. The popups'
// handlers are in place before that, so selecting a stored row there can already run applySize or
// applyFont.
prefEditorPane::prefEditorPane(QWidget *parent) : toolkit::ContainerControl(parent)
{
    resize(649, 317);
    GroupBox1 = new toolkit::GroupBox(this, locPref::kExternalEditorLabel.text());
    GroupBox1->setName(QStringLiteral("GroupBox1"));
    GroupBox1->setBounds(20, 193, 609, 104);
    Canvas_XternalEditor = new EditorIconCanvas(this);
    Canvas_XternalEditor->setName(QStringLiteral("Canvas_XternalEditor"));
    Canvas_XternalEditor->setBounds(37, 219, 64, 64);
    StaticText1 = new toolkit::Label(
        this, QStringLiteral("The desktop's default application for text files is the default editor, but you can "
                             "choose another one, such as gedit, Kate or Visual Studio Code."));
    StaticText1->setName(QStringLiteral("StaticText1"));
    StaticText1->setBounds(113, 219, 502, 40);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This text stays when editorDisplayName finds no name for the stored path.
    StaticText_XternalEditor = new toolkit::Label(this, QStringLiteral("<undefined>"));
    StaticText_XternalEditor->setTextFormat(Qt::PlainText);
    StaticText_XternalEditor->setName(QStringLiteral("StaticText_XternalEditor"));
    StaticText_XternalEditor->setBounds(113, 255, 329, 20);
    PushButton_ChooseEditor = new prefspanes::PushButton(this, QStringLiteral("PushButton_ChooseEditor"),
                                                         locPref::kButtonChooseEditor.text());
    PushButton_ChooseEditor->setBounds(495, 252, 107, 28);
    PushButton_ChooseEditor->Action = [this] { chooseEditor(); };

    GroupBox2 = new toolkit::GroupBox(this);
    GroupBox2->setName(QStringLiteral("GroupBox2"));
    GroupBox2->setBounds(20, 14, 609, 167);
    CheckBox_ShowLineNumbers = new prefspanes::CheckBox(this, QStringLiteral("CheckBox_ShowLineNumbers"),
                                                        locMenu::kViewLineNumbers.text());
    CheckBox_ShowLineNumbers->setBounds(37, 31, 226, 20);
    // Both boxes share one handler; the argument says which of them was clicked: true for line
    // numbers, false for invisible characters.
    CheckBox_ShowLineNumbers->Action = [this] { applyCheckBox(true); };
    CheckBox_ShowInvisibleChars = new prefspanes::CheckBox(this, QStringLiteral("CheckBox_ShowInvisibleChars"),
                                                           locMenu::kViewInvisible.text());
    CheckBox_ShowInvisibleChars->setBounds(37, 63, 226, 20);
    CheckBox_ShowInvisibleChars->Action = [this] { applyCheckBox(false); };
    Popup_Size = new prefspanes::PopupMenu(this, QStringLiteral("Popup_Size"));
    Popup_Size->setBounds(524, 31, 78, 26);
    Popup_Size->Change = [this] { applySize(); };
    Popup_Font = new prefspanes::PopupMenu(this, QStringLiteral("Popup_Font"));
    Popup_Font->setBounds(351, 31, 160, 26);
    Popup_Font->Change = [this] { applyFont(); };
    FontLabel = new toolkit::Label(this, locPref::kClipContentsFontLabel.text());
    FontLabel->setName(QStringLiteral("FontLabel"));
    FontLabel->setBounds(259, 34, 80, 20);
    FontLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The order is also the row order of the size popup, since Event_Open adds one row for each entry
// and takes the index in this list as the row to select.
const QList<int> &prefEditorPane::fontSizes()
{
    static const QList<int> sizes{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 24, 32, 64, 72};
    return sizes;
}

// Gives the text shown beside the icon: a fixed phrase for the default editor, the entry's own
// name for a desktop file, and the file name for anything else. The result is empty when the path
// is empty or the file no longer exists; the default is tested first and so needs no existing
// file.
QString prefEditorPane::editorDisplayName(const QString &path)
{
    if (isDefaultEditor(path))
        return QStringLiteral("Default application");
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    if (info.suffix() == QLatin1String("desktop")) {
        // Desktop entries are laid out like INI files, so the group and key are addressed as one
        // path: a Name=Kate line under the Desktop Entry heading yields Kate.
        QSettings entry(path, QSettings::IniFormat);
        const QString name = entry.value(QStringLiteral("Desktop Entry/Name")).toString();
        if (!name.isEmpty())
            return name;
        // Only the last suffix is cut, so org.kde.kate.desktop becomes org.kde.kate.
        return info.completeBaseName();
    }
    return info.fileName();
}

void prefEditorPane::setBoxesFromPrefs()
{
    // Setting a box can run its Action. The flag makes applyCheckBox return at once, so loading
    // the values does not flip or store a setting.
    opening = true;
    CheckBox_ShowInvisibleChars->setValue(Prefs::GetPref(kHiddenCharacters).toBool());
    CheckBox_ShowLineNumbers->setValue(Prefs::GetPref(kLineNumbers).toBool());
    opening = false;
}

void prefEditorPane::Event_Open()
{
    const QString name = editorDisplayName(Prefs::GetPref(kEditorPath).toString());
    if (!name.isEmpty())
        StaticText_XternalEditor->setText(name);
    setBoxesFromPrefs();

    // The popups count their own selection as a change, so the stored size and font are applied
    // again as the pane opens (the views and the store already hold them).
    for (int size : fontSizes())
        Popup_Size->AddRow(QString::number(size));
    // A stored 12 is found at index 3 and selects that row. A fraction is cut off first, so 12.5
    // also selects 12, and a size outside the list gives -1, a row that applySize ignores.
    Popup_Size->setListIndex(int(fontSizes().indexOf(int(Prefs::GetPref(kFontSize).toDouble()))));

    // Families by their names alone: a foundry's name in brackets is cut off in the popup and
    // names no font where another foundry makes the family. (A name stored with one is found by
    // its family.)
    const QStringList families = toolkit::fontFamilies();
    Popup_Font->AddRows(families);
    const QString stored = toolkit::familyOf(Prefs::GetPref(kFont).toString());
    int row = -1;
    // The search ignores case and ends at the first match; row stays -1 when no family fits.
    for (int i = 0; i < families.size() && row < 0; ++i) {
        if (families[i].compare(stored, Qt::CaseInsensitive) == 0)
            row = i;
    }
    if (row >= 0) {
        Popup_Font->setListIndex(row);
    } else {
        // A font that is not installed: clip text is drawn in the system's fixed font, which the
        // popup shows, without storing it, until the user chooses a font.
        const int fallback =
            int(families.indexOf(toolkit::familyOf(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family())));
        // The handler is taken off for this one selection because applyFont would otherwise store
        // the substitute over the user's missing font.
        const auto change = std::exchange(Popup_Font->Change, nullptr);
        Popup_Font->setListIndex(fallback);
        Popup_Font->Change = change;
    }
}

// Opens a file dialog at the desktop's application entries and takes over the chosen editor. A
// null item means that nothing was chosen, and label and preference then stay as they were.
void prefEditorPane::chooseEditor()
{
    toolkit::OpenFileRequest request;
    request.title = locPref::kExternalEditorLabel.text();
    request.prompt = locPref::kDialogXTE_prompt.text();
    request.actionButton = locPref::kButtonSelect.text();
    request.initialFolder = toolkit::FolderItem(kApplicationsFolder);
    request.parent = window();
    const toolkit::FolderItem chosen = toolkit::DialogService::instance().openFile(request);
    if (!chosen.isNull()) {
        StaticText_XternalEditor->setText(editorDisplayName(chosen.nativePath()));
        // Stored before the canvas is refreshed, because its painting reads this preference.
        Prefs::SetPref(kEditorPath, chosen.nativePath());
        Canvas_XternalEditor->Refresh();
    }
    Refresh();
}

// Carries a clicked box over to the source view if there is one, and straight into the preferences
// if not.
void prefEditorPane::applyCheckBox(bool lineNumbers)
{
    if (opening)
        return;
    prefspanes::CheckBox *box = lineNumbers ? CheckBox_ShowLineNumbers : CheckBox_ShowInvisibleChars;
    const QString &key = lineNumbers ? kLineNumbers : kHiddenCharacters;
    const bool on = box->Value();
    if (QBSourceView *view = existingSourceView()) {
        // The view flips the stored setting; it is flipped only when it differs from the box, so
        // the box's state is what the view shows and the store holds.
        if (Prefs::GetPref(key).toBool() != on) {
            if (lineNumbers)
                view->showLineNumbers();
            else
                view->showInvisibleCharacters();
        }
        return;
    }
    // Written as the integer 1 or 0, which setBoxesFromPrefs reads back with toBool.
    Prefs::SetPref(key, qint64(on ? 1 : 0));
}

// Hands the selected size to the XML field and to the custom-function view, whichever of them
// exist. The preference is written here only when neither took it.
void prefEditorPane::applySize()
{
    const int row = Popup_Size->ListIndex();
    if (row < 0)
        return;
    const double size = Popup_Size->itemText(row).toDouble();
    bool applied = false;
    if (QBXMLField *field = existingXmlField()) {
        field->SetFontSize(qint64(size));
        applied = true;
    }
    if (XMFNContainer *functions = existingFunctionView()) {
        functions->SetFontSize(int(size));
        applied = true;
    }
    if (!applied)
        Prefs::SetPref(kFontSize, size);
}

// Works like applySize, with the family name in place of the number.
void prefEditorPane::applyFont()
{
    const int row = Popup_Font->ListIndex();
    if (row < 0)
        return;
    const QString name = Popup_Font->itemText(row);
    bool applied = false;
    if (QBXMLField *field = existingXmlField()) {
        field->SetFont(name);
        applied = true;
    }
    if (XMFNContainer *functions = existingFunctionView()) {
        functions->SetFont(name);
        applied = true;
    }
    if (MainWindow *window = MainWindow::existing())
        window->update();
    if (!applied)
        Prefs::SetPref(kFont, name);
}
