/*
 * Gives assistive technology a tree for cards that are merely painted: the grid widget is a list,
 * its children are cards and a card's children are its parts. The card and part objects hold just
 * the grid and two indices, and look up the area, cart and sizes again on every call, so no card
 * data can go stale in them. Child registers them with Qt, which then owns them, and keeps their
 * ids so that one index pair keeps giving one object until CardsChanged withdraws them all.
 * Keyboard moves reach the reader through TellCardFocus.
 */
#include "client/order/ui/order_card_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <map>

#include "client/library/photo_status.h"
#include "client/order/card_marks.h"
#include "client/order/counted_prints.h"
#include "client/order/paper_types.h"
#include "client/order/ui/order_card_area.h"

namespace brimvale {
namespace {

// CardGrid's constructor sets a property of this same name. If the two strings differ, Factory no
// longer recognises the grid and Qt describes it as a plain widget.
const char* const kGridMark = "brimvaleCardGrid";

// Climbs through the parents because a scroll area puts its content widget under its viewport, so
// the area is not the grid's direct parent.
OrderCardArea* AreaOf(const QWidget* grid) {
  for (QWidget* w = grid ? grid->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* area = qobject_cast<OrderCardArea*>(w)) return area;
  return nullptr;
}

int RowsOf(const OrderCardArea* area) {
  return area && area->Sizes() ? SizeRowCount(*area->Sizes()) : 0;
}

class CardGridAccessible;

// One card (part == -1) or one part of a card. Valid while the card exists. A quantity
// offers its count through the value interface, which the desktop's bridge passes on.
class CardAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
 public:
  CardAccessible(QWidget* grid, int card, int part) : grid_(grid), card_(card), part_(part) {}

  bool isValid() const override {
    // The card count and the cart size are both tested because they can differ: Attach swaps the
    // cart without touching the count. A part of -1 passes the last test, so a whole card depends
    // on the other conditions alone.
    const OrderCardArea* area = AreaOf(grid_);
    return area && area->Cart() && card_ < area->CardCount() &&
           card_ < static_cast<int>(area->Cart()->size()) && part_ < CardPartCount(RowsOf(area));
  }
  // There is no QObject behind a painted card, which is why TellCardFocus builds its event from
  // the interface.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
  // Takes screen coordinates, which rect() returns as well, so no mapping is needed here.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i)
      if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
    return nullptr;
  }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override {
    return part_ < 0 && isValid() ? CardPartCount(RowsOf(AreaOf(grid_))) : 0;
  }
  // A part's index is the part_ it was made with. Null, a foreign interface or a part of another
  // card gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    auto* c = dynamic_cast<const CardAccessible*>(child);
    return c && part_ < 0 && c->card_ == card_ ? c->part_ : -1;
  }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The value interface is the second base class, so its address differs from this object's. The
    // cast adjusts the pointer before it becomes void*; returning plain this would hand Qt the
    // wrong address.
    if (type == QAccessible::ValueInterface && part_ >= 0 && isValid() &&
        Part().part == CardPart::Quantity)
      return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
  }

  QVariant currentValue() const override {
    const PhotoItem* photo = Photo();
    return photo ? QVariant(photo->Quantity[Part().sizeRow]) : QVariant();
  }
  // Does not write the record. It emits the signal that confirmed typing emits, so a value set by
  // a screen reader takes the same path as one from the keyboard. Negative values are dropped.
  void setCurrentValue(const QVariant& value) override {
    if (OrderCardArea* area = AreaOf(grid_); area && Photo() && value.toInt() >= 0)
      emit area->quantityTyped(card_, Part().sizeRow, value.toInt());
  }
  QVariant maximumValue() const override { return 9999; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  // Meant for parts, not for a whole card: callers check that part_ is not negative first.
  CardFocus Part() const { return CardPartAt(card_, part_, RowsOf(AreaOf(grid_))); }
  // The area is dereferenced only after isValid has shown that it, its cart and the index are
  // good.
  const PhotoItem* Photo() const {
    const OrderCardArea* area = AreaOf(grid_);
    return isValid() ? (*area->Cart())[static_cast<std::size_t>(card_)] : nullptr;
  }

  // Becomes null when the grid is destroyed, so an object that outlives it answers as invalid.
  QPointer<QWidget> grid_;
  int card_;
  int part_;
};

// The content widget: a list of cards.
class CardGridAccessible : public QAccessibleWidget {
 public:
  explicit CardGridAccessible(QWidget* grid) : QAccessibleWidget(grid, QAccessible::List) {}

  int childCount() const override {
    const OrderCardArea* area = AreaOf(widget());
    return area ? area->CardCount() : 0;
  }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return Child(index, -1);
  }
  // Finds only cards that have already been handed out, and skips the parts, which share the map
  // under keys with a part of 0 or more.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [key, id] : children_)
      if (key.second < 0 && QAccessible::accessibleInterface(id) == child) return key.first;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const OrderCardArea* area = AreaOf(widget());
    if (!area) return nullptr;
    // Mapped once into the content's coordinates, in which CardRect answers whether or not the
    // area is scrolled.
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    for (int m = 0; m < childCount(); ++m)
      if (area->CardRect(m).contains(local)) return child(m);
    return nullptr;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QStringLiteral("주문 사진 카드");
    return QAccessibleWidget::text(t);
  }

  // The interface of a card (part -1) or of one of its parts, made once and kept.
  QAccessibleInterface* Child(int card, int part) const {
    // Ids are stored rather than pointers: an id whose interface was deleted resolves to null, and
    // a new object then replaces the entry under the same key.
    const auto key = std::make_pair(card, part);
    if (auto found = children_.find(key); found != children_.end())
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second))
        return known;
    auto* made = new CardAccessible(widget(), card, part);
    // Registration passes ownership to Qt, so the object must be removed through its id and not
    // with delete.
    children_[key] = QAccessible::registerAccessibleInterface(made);
    return made;
  }
  // Pointers obtained from Child are dead after this call; the next request makes new ones.
  void Forget() {
    for (const auto& [key, id] : children_) QAccessible::deleteAccessibleInterface(id);
    children_.clear();
  }

 private:
  mutable std::map<std::pair<int, int>, QAccessible::Id> children_;
};

// The first query creates the interface through Factory and later ones return the same object. The
// result is null if the grid is described by another class.
CardGridAccessible* GridInterface(QWidget* grid) {
  return grid ? dynamic_cast<CardGridAccessible*>(QAccessible::queryAccessibleInterface(grid))
              : nullptr;
}

// Goes through Child so that a part names the very card object the reader may already hold, not a
// second one for the same card.
QAccessibleInterface* CardAccessible::parent() const {
  if (!grid_) return nullptr;
  CardGridAccessible* g = GridInterface(grid_);
  return part_ < 0 ? static_cast<QAccessibleInterface*>(g) : (g ? g->Child(card_, -1) : nullptr);
}

QAccessibleInterface* CardAccessible::child(int index) const {
  if (part_ >= 0 || index < 0 || index >= childCount()) return nullptr;
  CardGridAccessible* g = GridInterface(grid_);
  return g ? g->Child(card_, index) : nullptr;
}

QString CardAccessible::text(QAccessible::Text t) const {
  const PhotoItem* photo = Photo();
  if (!photo) return {};
  const OrderCardArea* area = AreaOf(grid_);
  if (part_ < 0) {
    if (t == QAccessible::Name) return QString::fromStdString(photo->FileName);
    if (t == QAccessible::Description) return QString::fromStdString(ShownResolutionText(*photo));
    return {};
  }
  const CardFocus part = Part();
  const bool name = t == QAccessible::Name, value = t == QAccessible::Value;
  switch (part.part) {
    case CardPart::Quantity:
      if (name) return QString::fromStdString((*area->Sizes())[part.sizeRow].SizeName);
      if (value) return QString::number(photo->Quantity[part.sizeRow]);
      if (t == QAccessible::Description)
        return QString::fromStdString(
            CardMarksMeaning(*photo, (*area->Sizes())[part.sizeRow], part.sizeRow));
      break;
    case CardPart::PaperType:
      if (name) return QStringLiteral("인화지 종류");
      // The current choice as the value and, for the desktop's bridge, the description.
      if (value || t == QAccessible::Description) {
        // A stored type outside 0..3 is read out as type 0; both -1 and 7 give the first name in
        // the table.
        const int type = photo->PaperType >= 0 && photo->PaperType < 4 ? photo->PaperType : 0;
        return QString::fromStdString(PaperTypeNames()[static_cast<std::size_t>(type)]);
      }
      break;
    case CardPart::Revise:
      if (name) return QStringLiteral("밝게보정하기");
      break;
    case CardPart::Preview:
      if (name) return QStringLiteral("미리보기");
      break;
    case CardPart::Delete:
      if (name) return QStringLiteral("삭제");
      break;
  }
  return {};
}

QRect CardAccessible::rect() const {
  const OrderCardArea* area = AreaOf(grid_);
  const PhotoItem* photo = Photo();
  if (!photo) return {};
  QRect r = area->CardRect(card_);
  if (part_ >= 0) {
    // The part's box is relative to its card, so the card's corner is added: a card at (200, 100)
    // with a box at (10, 20) gives (210, 120) in the content, which is then mapped to the screen.
    const CardBox b = CardPartBox(Part(), RowsOf(area), photo->CardDeleteX);
    r = QRect(r.topLeft() + QPoint(b.x, b.y), QSize(b.width, b.height));
  }
  return QRect(grid_->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role CardAccessible::role() const {
  if (part_ < 0) return QAccessible::ListItem;
  switch (Part().part) {
    case CardPart::Quantity:
      return QAccessible::SpinBox;
    case CardPart::PaperType:
      return QAccessible::ComboBox;
    case CardPart::Revise:
      return QAccessible::CheckBox;
    case CardPart::Preview:
    case CardPart::Delete:
      return QAccessible::Button;
  }
  return QAccessible::NoRole;
}

QAccessible::State CardAccessible::state() const {
  QAccessible::State s;
  const OrderCardArea* area = AreaOf(grid_);
  const PhotoItem* photo = Photo();
  if (!photo) {
    s.invalid = true;
    return s;
  }
  s.focusable = true;
  const CardFocus& f = area->Focus();
  // The keyboard focus belongs to the area, not the grid. Without hasFocus the remembered card
  // would still be announced as focused after the user had left.
  const bool focused = area->hasFocus() && f.card == card_;
  if (part_ < 0) {
    s.selectable = true;
    s.focused = focused;
    return s;
  }
  // A focused part and its card both report focus; the other parts of that card do not.
  s.focused = focused && CardPartIndex(f, RowsOf(area)) == part_;
  if (Part().part == CardPart::Revise) {
    s.checkable = true;
    s.checked = photo->Revise;
  }
  if (Part().part == CardPart::PaperType) s.hasPopup = true;
  return s;
}

// Returning null tells Qt to try its other factories, so ordinary widgets keep their usual
// interfaces.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (object && object->isWidgetType() && object->property(kGridMark).toBool())
    return new CardGridAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

void InstallCardAccessibility() {
  // Each area's constructor comes here; the static's initialiser runs once, so a second area does
  // not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

void CardsChanged(QWidget* grid) {
  if (CardGridAccessible* g = GridInterface(grid)) g->Forget();
}

void TellCardFocus(QWidget* grid, const CardFocus& focus) {
  CardGridAccessible* g = GridInterface(grid);
  // With no assistive client active, no card objects are made for mere focus moves.
  if (!g || !QAccessible::isActive()) return;
  // Child does not check its indices, so the caller must pass a clamped focus and have at least
  // one card.
  QAccessibleInterface* part = g->Child(focus.card, CardPartIndex(focus, RowsOf(AreaOf(grid))));
  QAccessibleEvent event(part, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

}  // namespace brimvale
