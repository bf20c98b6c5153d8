#pragma once
// Screen readers see toolbars, menu bars and popup menus through Qt's accessibility (AT-SPI
// on Linux): the window of a view answers as a tool bar, menu bar or popup menu whose
// children are its item viewers. Viewer objects have no QObject: they live in Qt's
// accessibility cache and go when their viewer does; a client still holding one then finds
// it gone. Default actions and focus requests are carried out later, from the deferred-click
// receiver, so a client's call returns before a menu loop starts.
//
// Threads: the GUI thread only.
#include <QAccessible>
#include <QString>

namespace toolbar {

class TTBItemViewer;
class TTBView;

// Installs the factory and the event sink (toolbar::initialize does this).
void InstallAccessibility();
void UninstallAccessibility();

// The viewer's accessible object, made on first request.
QAccessibleInterface* ViewerAccessible(TTBItemViewer* viewer);
// The view's accessible object (its window's).
QAccessibleInterface* ViewAccessible(TTBView* view);
// A viewer ends: its object answers as gone and leaves the cache.
void DetachViewerAccessible(TTBItemViewer* viewer);
// Runs a deferred action of an accessible object (1 the default action, 0 a selection).
void RunDeferredAccAction(void* object, bool defaultAction);

// The name of the Alt key, as a key binding starts.
QString AltKeyName();

} // namespace toolbar
