/*
 * Replaces the accessibility interface Qt builds for a QTabBar with one whose children are only
 * the tabs currently shown. A factory, installed once, answers for the QTabBar class name with a
 * TabBarAccessible. That interface creates a TabAccessible for a tab index the first time it is
 * asked for, registers it with QAccessible, and keeps its id in a hash so later queries return the
 * same object; its destructor deletes them all. Each tab interface holds a guarded pointer to its
 * bar and reads name, tooltip, state and rectangle at call time, so it reflects whatever tab holds
 * its index then.
 */
#include "app/tab_bar_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTabBar>

namespace orvane {
namespace {

// The tab's text without its mnemonic marks.
QString tabName(const QTabBar &bar, int index)
{
    // A name set explicitly for the tab wins; the visible text is used only when that name is
    // empty.
    QString name = bar.accessibleTabName(index);
    if (!name.isEmpty())
        return name;
    const QString text = bar.tabText(index);
    // An '&' followed by another character is dropped and that character kept, so "Sa&ve" gives
    // "Save" and "&&" gives "&"; a lone trailing '&' stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        name += text[i];
    }
    return name;
}

// One tab, known only by its bar and index; the action interface lets a screen reader make the tab
// current with the press action.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar *bar, int index) : m_bar(bar), m_index(index) {}

    // Fails once the bar is destroyed (the QPointer turns null) or the bar's tab count drops to
    // the index or below.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        // The bar's interface is looked up through QAccessible; indexOfChild compares against it
        // to recognise its own tabs.
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name:
            return tabName(*m_bar, m_index);
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Starts from the bar's state, so the bar's flags carry over to each tab. The current tab
        // is selected, but focused only while the bar has keyboard focus.
        state = parent()->state();
        const bool current = m_index == m_bar->currentIndex();
        state.selectable = true;
        state.selected = current;
        state.focused = current && m_bar->hasFocus();
        // A hidden tab keeps its index but is reported invisible and unfocusable.
        if (!m_bar->isTabVisible(m_index)) {
            state.invisible = true;
            state.focusable = false;
        }
        return state;
    }

    QRect rect() const override
    {
        if (!isValid() || !m_bar->isTabVisible(m_index))
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect is in the bar's coordinates; the top-left is mapped to the screen and the size
        // kept.
        return QRect(m_bar->mapToGlobal(tab.topLeft()), tab.size());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; any other type yields null.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Pressing a hidden tab does nothing, so a page that cannot be reached is never made
        // current.
        if (isValid() && name == pressAction() && m_bar->isTabVisible(m_index))
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Lets indexOfChild turn a tab interface back into a bar index.
    int index() const { return m_index; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// Qt's own tab bar interface lists hidden tabs too, so a screen reader reads
// the tab of a page that cannot be reached. This one lists the shown tabs
// alone, not the scroll buttons either: the keys reach every tab without them.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override
    {
        // Every tab interface came from tab(), which registered it; each is deleted here by id
        // together with the bar's interface.
        for (const QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(shownTabs().size()); }

    // The shown tabs in order. The tab bar's own events name a tab by its
    // index: an index past the shown tabs gives the tab of that index (the
    // forecast page's tab is made current while it is still hidden).
    QAccessibleInterface *child(int index) const override
    {
        const QList<int> shown = shownTabs();
        // With four tabs and tab 1 hidden, shown is {0,2,3}: child(1) gives tab 2, child(3) falls
        // through to tab 3 itself, and child(4) gives null.
        if (index >= 0 && index < shown.size())
            return tab(shown[index]);
        return index >= 0 && index < bar()->count() ? tab(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only this bar's tab interfaces pass before the static_cast; a hidden tab's index is not
        // in shownTabs, so indexOf returns -1.
        if (!child || child->role() != QAccessible::PageTab || child->parent() != this)
            return -1;
        return int(shownTabs().indexOf(static_cast<const TabAccessible *>(child)->index()));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (const int index : shownTabs()) {
            // x and y are screen coordinates, as rect() returns, and only shown tabs are tested.
            if (QAccessibleInterface *shown = tab(index); shown->rect().contains(x, y))
                return shown;
        }
        return nullptr;
    }

    // Named by its current tab, as a screen reader expects of a tab list.
    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        // currentIndex is -1 on a bar with no tabs, so no tab name is looked up then.
        if (kind == QAccessible::Name && text.isEmpty() && bar()->currentIndex() >= 0)
            text = tabName(*bar(), bar()->currentIndex());
        return text;
    }

private:
    QTabBar *bar() const { return static_cast<QTabBar *>(widget()); }

    QList<int> shownTabs() const
    {
        QList<int> shown;
        // Rebuilt on each call from isTabVisible, so it follows tabs shown or hidden without any
        // notification; each query costs a pass over all tabs.
        for (int index = 0; index < bar()->count(); ++index) {
            if (bar()->isTabVisible(index))
                shown.append(index);
        }
        return shown;
    }

    QAccessibleInterface *tab(int index) const
    {
        // value() gives 0 for an index never seen, which falls through to creating and registering
        // a new interface.
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto *created = new TabAccessible(bar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(created));
        return created;
    }

    // Mutable because the const child lookups create tab interfaces on demand.
    mutable QHash<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    auto *bar = qobject_cast<QTabBar *>(object);
    // Answers only for the QTabBar class name on an object that casts to QTabBar; otherwise null,
    // leaving other factories and Qt's own interfaces to answer.
    if (!bar || className != QLatin1StringView(QTabBar::staticMetaObject.className()))
        return nullptr;
    return new TabBarAccessible(bar);
}

} // namespace

void installTabBarAccessibility()
{
    // The function-local static is initialised once per process, so the factory is installed only
    // once however often this runs.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace orvane
