/*
 * Stacks the two search-scope bars in one strip and shows one of them, chosen by the kind given to
 * reset. Both get the same click handler, so switching bars needs no new connection.
 */
#include "mainwindow/QBSearchbarController.h"

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 25;

} // namespace

QBSearchbarController::QBSearchbarController(QWidget *parent) : toolkit::ContainerControl(parent)
{
    setBounds(0, 0, kWidth, kHeight);
    setLocks(true, true, true, false);
    m_fileSearch = new QBFileSearchBarController(this);
    m_fileSearch->setBounds(0, 0, kWidth, kHeight);
    m_fileSearch->setLocks(true, true, true, false);
    m_dbSearch = new QBDBSearchBarController(this);
    m_dbSearch->setBounds(0, 0, kWidth, kHeight);
    m_dbSearch->setLocks(true, true, true, false);
    // Until the first reset the file bar is the one showing.
    m_dbSearch->setVisible(false);
}

QBSearchbarController::~QBSearchbarController() = default;

void QBSearchbarController::reset(int kind)
{
    m_fileSearch->setVisible(kind == 1);
    m_dbSearch->setVisible(kind != 1);
    m_fileSearch->reset();
    m_dbSearch->reset();
}

void QBSearchbarController::setClickHandler(const clickDelegate &handler)
{
    // Each bar holds its own copy of the handler, so replacing it later takes another call here.
    m_fileSearch->clickHandler = handler;
    m_dbSearch->clickHandler = handler;
}
