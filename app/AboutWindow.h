// AboutWindow: the product picture, the version and the about text, in a small floating window
// that remembers where the user left it.
//
// One instance at a time: the accessor AboutWindow() creates it on first use (laid out, its
// controls made, the version filled in, positioned from the preferences about_left/about_top,
// shown) and returns the existing one otherwise. Closing the window stores its position and
// destroys it; the next call makes a new one. The accessor shares the class's name: write
// `class AboutWindow` where a declaration needs the type.
//
// Window: 600 x 400, not resizable, close button only, floating above the program's other
// windows. Controls: AboutText (read-only plain text, #656565 on #F6F6F6, 11 pt) at 70,255
// 469 x 130, and version (read-only field, black on #F6F6F6, #656565 in a dark appearance) at
// 70,220 331 x 22 reading "version " + " " + "6.0.1". On Linux the window carries the menu bar's
// shortcuts but shows no menu bar of its own; File > Close's key and Escape close it.
//
// The picture ("aboutscreen.png", a resource of the program) is loaded once and kept for the
// life of the process; it is drawn centred and never enlarged: scale = min(width / picture width,
// height / picture height), applied only when below 1.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

class AboutWindow : public QWidget {
public:
    AboutWindow();
    ~AboutWindow() override;

    // Window settings and the menu bar.
    virtual void Layout();
    // Creates the two controls.
    virtual void CreateControls();
    [[nodiscard]] QPlainTextEdit *AboutText() const { return m_aboutText; }
    [[nodiscard]] QLineEdit *version() const { return m_version; }

    // Positions the window from the preferences (the accessor calls it when it opens the window).
    virtual void Event_Open();
    // Stores the window's position (when the window closes).
    virtual void Event_Close();

    // The product picture; a null image when it cannot be loaded.
    [[nodiscard]] static const QImage &picture();
    // Where the picture goes in an area of the given size (centred, shrunk only to fit).
    [[nodiscard]] static QRect pictureRect(const QSize &area, const QSize &picture);
    // The window's top-left corner for the stored position on a main screen of screenSize.
    [[nodiscard]] static QPoint openingPosition(int storedLeft, int storedTop, const QSize &screenSize, int windowWidth);

protected:
    virtual void _CreateControls0();
    // Fills the version field (its Open handler).
    virtual void version_Open();
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPlainTextEdit *m_aboutText = nullptr; // owned (child)
    QLineEdit *m_version = nullptr;        // owned (child)
};

// The About window; created and shown on first use.
class AboutWindow &AboutWindow();
// Destroys the window if it is open (without storing its position): at the end of the application.
void DiscardAboutWindow();
// The window if it is open, else nullptr (does not create it).
class AboutWindow *AboutWindowIfOpen();
