#pragma once
// The item tree behind every menu bar, toolbar and popup menu. An item holds what it shows
// (caption, image, shortcut, check state, options), its ordered children and the change
// handlers through which the views showing it hear about every change; it carries out its
// click and finds the item bound to a shortcut.
#include "platform/gui/Component.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Helpers.h"
#include "platform/gui/core/Keys.h"
#include "platform/gui/core/Rect.h"
#include "platform/gui/core/Result.h"
#include "toolbar/core/PopupPlacement.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace gui {
class Window;
}

namespace toolbar {

class TTBAction;
class TTBCustomItem;
class TTBItemViewer;
class TTBPopupWindow;
class TTBView;

enum TTBItemOption : std::uint8_t {
    tboDefault,
    tboDropdownArrow,
    tboImageAboveCaption,
    tboLongHintInMenuOnly,
    tboNoAutoHint,
    tboNoRotation,
    tboSameWidth,
    tboShowHint,
    tboToolbarStyle,
    tboToolbarSize
};
using TTBItemOptions = gui::Set<TTBItemOption>;

enum TTBItemDisplayMode : std::uint8_t { nbdmDefault, nbdmTextOnly, nbdmTextOnlyInMenus, nbdmImageAndText };

enum TTBItemChangedAction : std::uint8_t {
    tbicInserted,
    tbicDeleting,
    tbicLinkChanged,
    tbicBeginUpdate,
    tbicEndUpdate,
    tbicChanged,
    tbicChangedNeedsResize,
    tbicViewerClassChanged,
    tbicNameChanged,
    tbicSubMenuImagesChanged
};

// Item style bits.
using TTBItemStyle = std::uint16_t;
constexpr TTBItemStyle tbisHasSubmenu = 0x0001, tbisSelectable = 0x0002, tbisIsSeparator = 0x0004,
                       tbisEmbeddedGroup = 0x0008, tbisNoClick = 0x0010, tbisCombo = 0x0020,
                       tbisNoAutoOpen = 0x0040, tbisSubitemsEditable = 0x0080, tbisNoLineBreak = 0x0100,
                       tbisRightAlign = 0x0200, tbisNotFirstSelect = 0x0400, tbisRedrawOnSelChange = 0x0800,
                       tbisRedrawOnHoverChange = 0x1000, tbisStretchAcrossLine = 0x2000;

// A change handler: (handler object, ancestor, relayed, item, index, code).
using TTBItemChangedProc = void (*)(void* object, TTBCustomItem* ancestor, bool relayed, TTBCustomItem* item,
                                    int index, TTBItemChangedAction code);

// What makes the viewer of an item in a view.
using TTBItemViewerClass = TTBItemViewer* (*)(TTBView* view, TTBCustomItem* item, int groupLevel);

// Raised by the tree operations, which leave the tree unchanged.
class ETBItemError : public gui::Exception {
public:
    using gui::Exception::Exception;
};

class TTBCustomItemActionLink;

class TTBCustomItem : public gui::Component {
public:
    explicit TTBCustomItem(gui::Component* AOwner = nullptr);
    ~TTBCustomItem() override;

    // Tree.
    TTBCustomItem* Parent() const { return FParent; }
    int Count() const { return int(FItems.size()); }
    TTBCustomItem* ItemAt(int Index) const;
    TTBCustomItem* operator[](int Index) const { return ItemAt(Index); }
    void InsertItem(int NewIndex, TTBCustomItem* AItem);
    void AppendItem(TTBCustomItem* AItem) { InsertItem(Count(), AItem); }
    void RemoveItemAt(int Index);
    void RemoveItem(TTBCustomItem* AItem);
    int IndexOfItem(TTBCustomItem* AItem) const;
    void MoveItem(int CurIndex, int NewIndex);
    // Frees every child (last first).
    void Clear();
    // For a root item: the toolbar or popup menu it belongs to.
    gui::Component* ParentComponent() const { return FParentComponent; }
    void SetParentComponent(gui::Component* value) { FParentComponent = value; }

    // Change handlers, counted: a pair registered twice needs two unregistrations.
    void RegisterNotification(TTBItemChangedProc Notify, void* Object);
    void UnregisterNotification(TTBItemChangedProc Notify, void* Object);
    void Notify(TTBItemChangedAction Code, int Index, TTBCustomItem* Item);

    // Properties.
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool v) { FAutoCheck = v; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& v);
    bool Checked() const { return FChecked; }
    void SetChecked(bool v);
    TTBItemDisplayMode DisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TTBItemDisplayMode v);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int v);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int v) { FHelpContext = v; }
    QString Hint() const { return FHint; }
    void SetHint(const QString& v) { FHint = v; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v);
    gui::ImageList* Images() const { return FImages; }
    void SetImages(gui::ImageList* v);
    bool InheritOptions() const { return FInheritOptions; }
    void SetInheritOptions(bool v);
    TTBItemOptions MaskOptions() const { return FMaskOptions; }
    void SetMaskOptions(TTBItemOptions v);
    TTBItemOptions Options() const { return FOptions; }
    void SetOptions(TTBItemOptions v);
    TTBItemOptions EffectiveOptions() const { return FEffectiveOptions; }
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool v);
    gui::TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(gui::TShortCut v) { FShortCut = v; }
    gui::ImageList* SubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(gui::ImageList* v);
    TTBCustomItem* LinkSubitems() const { return FLinkSubitems; }
    void SetLinkSubitems(TTBCustomItem* v);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    TTBItemStyle ItemStyle() const { return FItemStyle; }
    TTBAction* Action() const { return FAction; }
    void SetAction(TTBAction* v);
    TTBCustomItemActionLink* ActionLink() const { return FActionLink.get(); }

    gui::Event<TTBCustomItem*> OnClick;
    gui::Event<TTBCustomItem*, bool> OnPopup;                   // Sender, FromLink
    gui::Event<TTBCustomItem*, TTBItemViewer*, bool> OnSelect;  // Sender, Viewer, Selecting

    // Virtual operations.
    virtual void ItemChanged(bool NeedsResize);
    // Creates, places and shows the popup window of the children (the caller owns it).
    virtual gui::Window* CreateItemPopup(TTBView* ParentView, TTBItemViewer* ParentViewer, bool AsSubmenu,
                                         bool SelectFirstItem, bool Customizing, gui::TPoint PopupPoint,
                                         int Alignment);
    virtual void FirePopup(TTBCustomItem* Sender, bool FromLink);
    virtual void EnabledStateChanged();
    virtual TTBView* ChevronParentView() const { return nullptr; }
    virtual TTBItemViewerClass ViewerClassFor(TTBView* View) const;
    // Fits the popup into its monitor; the parent view's covered viewers decide flips.
    virtual void PlacePopupWindow(TTBView* ParentView, TTBPopupPositionRec& Placement);
    virtual bool ViewerNeedsRecreate(TTBItemViewer*) const { return false; }
    virtual void ItemClick();
    virtual void RefreshFromAction();
    // Makes the popup window of this item's children.
    virtual TTBPopupWindow* PopupWindowClass(gui::Component* owner, TTBView* parentView, TTBCustomItem* item,
                                             bool customizing);

    // A standalone popup of the children at a screen point, tracked until it ends; the
    // clicked item (clicked later, after the loop, unless ReturnClickedItemOnly).
    TTBCustomItem* PopupAt(int X, int Y, bool TrackRightButton, int Alignment, bool ReturnClickedItemOnly,
                           bool SelectFirstItem);
    TTBCustomItem* Popup(int X, int Y, bool TrackRightButton, int Alignment = 0, bool ReturnClickedItemOnly = false)
    {
        return PopupAt(X, Y, TrackRightButton, Alignment, ReturnClickedItemOnly, false);
    }

    // The part of the caption after its first tab (when not last), else the shortcut's text.
    QString ShortCutDisplayText() const;
    // Finds and carries out the item bound to the shortcut under this root.
    bool ProcessShortCut(gui::TShortCut ShortCut);
    // Rebuilds ResolvedOptions (after insertion and option changes).
    void RecalcOptions();

    void Notification(gui::Component* AComponent, gui::TOperation Operation) override;

    // For the toolbar's subclasses.
    void SetItemStyle(TTBItemStyle v) { FItemStyle = v; }

protected:
    void ApplyActionChange(TTBAction* action, bool checkDefaults);

private:
    friend class TTBCustomItemActionLink;
    struct NotifyEntry {
        TTBItemChangedProc proc;
        void* object;
        int refs;
    };
    void notifyItemChange(TTBItemChangedAction code, int index, TTBCustomItem* item, TTBCustomItem* ancestor, int depth);
    void uncheckGroupSiblings();
    bool swapImageList(gui::ImageList*& field, std::unique_ptr<gui::ImageChangeLink>& link, gui::ImageList* value,
                       int& storedWidth, int& storedHeight, bool subMenu);
    void addLinkParent(TTBCustomItem* item);
    void removeLinkParent(TTBCustomItem* item);

    bool FAutoCheck = false;
    QString FCaption;
    bool FChecked = false;
    TTBItemDisplayMode FDisplayMode = nbdmDefault;
    bool FEnabled = true;
    TTBItemOptions FEffectiveOptions;
    int FGroupIndex = 0;
    int FHelpContext = 0;
    QString FHint;
    int FImageIndex = -1;
    gui::ImageList* FImages = nullptr;
    std::unique_ptr<gui::ImageChangeLink> FImagesLink;
    int FImagesWidth = -1, FImagesHeight = -1;
    std::vector<TTBCustomItem*> FItems;
    TTBItemStyle FItemStyle = tbisSelectable | tbisRedrawOnSelChange | tbisRedrawOnHoverChange;
    std::vector<TTBCustomItem*> FLinkParents;
    TTBItemOptions FMaskOptions;
    TTBItemOptions FOptions;
    bool FInheritOptions = true;
    std::vector<NotifyEntry> FNotifyList;
    TTBCustomItem* FParent = nullptr;
    gui::Component* FParentComponent = nullptr;
    bool FRadioItem = false;
    gui::TShortCut FShortCut = 0;
    gui::ImageList* FSubMenuImages = nullptr;
    std::unique_ptr<gui::ImageChangeLink> FSubMenuImagesLink;
    int FSubMenuImagesWidth = -1, FSubMenuImagesHeight = -1;
    TTBCustomItem* FLinkSubitems = nullptr;
    bool FVisible = true;
    TTBAction* FAction = nullptr;
    std::unique_ptr<TTBCustomItemActionLink> FActionLink;
};

// Binds an item to an action: while a property still equals the action's, the action's
// changes reach the item.
class TTBCustomItemActionLink final {
public:
    TTBCustomItemActionLink(TTBCustomItem* client, TTBAction* action);
    ~TTBCustomItemActionLink();
    TTBAction* Action() const { return FAction; }
    bool IsAutoCheckLinked() const;
    bool IsCaptionLinked() const;
    bool IsCheckedLinked() const;
    bool IsEnabledLinked() const;
    bool IsHelpContextLinked() const;
    bool IsHintLinked() const;
    bool IsImageIndexLinked() const;
    bool IsShortCutLinked() const;
    bool IsVisibleLinked() const;
    // Copies the action's values to the item where still linked.
    void Update();

private:
    TTBCustomItem* FClient;
    TTBAction* FAction;
    int FListener = 0;
    // The action's values when last copied, to know which are still linked.
    struct Snapshot {
        bool autoCheck = false;
        QString caption;
        bool checked = false;
        bool enabled = true;
        int helpContext = 0;
        QString hint;
        int imageIndex = -1;
        gui::TShortCut shortCut = 0;
        bool visible = true;
    } FLast;
    friend class TTBCustomItem;
};

class TTBRootItem : public TTBCustomItem {
public:
    using TTBCustomItem::TTBCustomItem;
};

class TTBSubmenuItem : public TTBCustomItem {
public:
    explicit TTBSubmenuItem(gui::Component* AOwner = nullptr);
    bool DropdownCombo() const { return ItemStyle() & tbisCombo; }
    void SetDropdownCombo(bool v);
};

class TTBSeparatorItem : public TTBCustomItem {
public:
    explicit TTBSeparatorItem(gui::Component* AOwner = nullptr);
    bool Blank() const { return FBlank; }
    void SetBlank(bool v);
    TTBItemViewerClass ViewerClassFor(TTBView* View) const override;

private:
    bool FBlank = false;
};

// Places a control on a toolbar. Destroying the item frees the control once (unless told
// to keep it); a control that goes first leaves the item without one.
class TTBControlItem : public TTBCustomItem {
public:
    explicit TTBControlItem(gui::Component* AOwner = nullptr);
    TTBControlItem(gui::Component* AOwner, QWidget* AControl);
    ~TTBControlItem() override;
    QWidget* Control() const { return FControl; }
    void SetControl(QWidget* v);
    bool DontFreeControl() const { return FDontFreeControl; }
    void SetDontFreeControl(bool v) { FDontFreeControl = v; }

private:
    void watch();
    QPointer<QWidget> FControl;
    QMetaObject::Connection FWatch;
    bool FDontFreeControl = false;
};

// Children of the link target when set, else the item itself.
TTBCustomItem* ChildSourceItem(TTBCustomItem* item);

// Deferred clicks: run after the menu loop has unwound. Sender is an item or a viewer.
void PostDeferredClick(TTBCustomItem* item);
void PostDeferredClick(TTBItemViewer* viewer, bool flag);
// An accessibility request carried out later (1 the default action, 0 a selection).
void PostDeferredAccAction(void* object, bool defaultAction);
// Slots still waiting (empty and marker slots count; trailing empty ones never stay).
int DeferredClickSlotCount();
// Per-thread live items and viewers; the receiver lives while any do.
void AddLiveObject();
void RemoveLiveObject();
void ClearDeferredClicksOf(const void* sender);
// Ends the receiver at once (shutdown).
void DestroyDeferredClickReceiver();

} // namespace toolbar
