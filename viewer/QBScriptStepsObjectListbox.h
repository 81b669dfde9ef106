// QBScriptStepsObjectListbox: the object list of script steps, one step per row: column 0 the
// row's number (from 0), column 1 empty, column 2 the step's rendered line in colour on white
// (the step's preview, indented by its level). Its three headings are a single space and the
// user cannot resize its columns.
//
// The preview of a row is read from its step when the row is first painted, not when the row is
// added: a script of tens of thousands of steps then draws only the lines that come into view
// (the step keeps a preview once drawn). A row whose id finds no step stays empty; an object that
// is not a script step is an error to the caller of the row filling.
#pragma once

#include "viewer/QBObjectListbox.h"

class QBScriptStepsObject;

class QBScriptStepsObjectListbox : public QBObjectListbox {
public:
    explicit QBScriptStepsObjectListbox(QWidget *parent = nullptr);

    void SetRowItems(const UIListBoxSourcePtr &source) override;
    // Widens the number column (30 points at least) to the widest row number: 57,049 must not
    // read "5704".
    void fitNumberColumn();

protected:
    // Fills the last added row: its number in column 0, the step's line in column 2.
    void fillStepRow(std::shared_ptr<QBScriptStepsObject> step);
    void customOpen() override;
    // The row numbers start at the cell's edge: the list is hierarchical, but its rows never open,
    // so the room of the disclosure triangle would only cut two-digit numbers off.
    bool Event_CellTextPaint(toolkit::Graphics &g, int row, int column, int x, int y) override;
    // Raised at the end of the opening set-up; nothing handles it here.
    virtual void Open() {}

private:
    static constexpr int kNumberColumnWidth = 30; // the designed width of the number column
    static constexpr int kNumberInset = 4;        // the number's distance from the cell's edges
};
