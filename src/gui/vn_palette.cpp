/*
 * Turns stored colours into QColors, and implements the palette, the style and the style's nested
 * object style. The scalar setters compare first and, only on a real change, ask the owning
 * painted control to repaint the affected part. They skip the repaint when the object has no owner
 * or the owner is being designed. Assign copies another object of the same class through those
 * setters. IsPropertyStored answers, by property name, whether a value differs from its default,
 * and hands any other name to the meta-object's STORED flag.
 */
#include "gui/vn_palette.h"

#include <QApplication>
#include <QMetaProperty>
#include <QPalette>

namespace vantor {

QColor ColorToQColor(TColor color) {
  // The top bit marks a system colour, and its low byte selects what to return. An index not
  // listed falls back to the palette's Window colour.
  if (color & clSystemColor) {
    const QPalette pal = QApplication::palette();
    switch (color & 0xFF) {
    case 0x18:
      return QColor(0xFF, 0xFF, 0xE1); // tool-tip background
    case 0x0F:
      return pal.color(QPalette::Button);
    case 0x05:
      return pal.color(QPalette::Base);
    case 0x08:
      return pal.color(QPalette::Text);
    case 0x0D:
      return pal.color(QPalette::Highlight);
    case 0x0E:
      return pal.color(QPalette::HighlightedText);
    case 0x10:
      return pal.color(QPalette::Dark);
    case 0x14:
      return pal.color(QPalette::Light);
    default:
      return pal.color(QPalette::Window);
    }
  }
  // Plain colours are stored as 0x00BBGGRR: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

namespace {
void Repaint(TVnPaintedControl* owner, TVnRepaintTarget target) {
  // Nothing repaints for a free object with no owner, or while the owner is being designed.
  if (owner && !owner->IsDesigning())
    owner->RepaintPart(target);
}
} // namespace

TVnPalette::TVnPalette(TVnPaintedControl* owner) : QObject(nullptr), m_owner(owner) {}

void TVnPalette::Set(TColor& field, TColor value, TVnRepaintTarget target) {
  // An equal value returns before storing or repainting, so repeating a colour costs no paint.
  if (field == value)
    return;
  field = value;
  Repaint(m_owner, target);
}

void TVnPalette::Assign(const QObject* source) {
  const auto* p = qobject_cast<const TVnPalette*>(source);
  // A null source is reported by the placeholder name instead of being dereferenced.
  if (!p)
    throw EVnAssignError(source ? source->metaObject()->className() : "nil", "TVnPalette");
  // Each setter repaints its own target only if its colour changed, so one Assign can trigger
  // several repaints or none.
  SetActiveCondition(p->ActiveCondition());
  SetConditionText(p->ConditionText());
  SetConditionItemText(p->ConditionItemText());
  SetTableClient(p->TableClient());
  SetItemText(p->ItemText());
  SetSelectedItemText(p->SelectedItemText());
  SetProcClient(p->ProcClient());
  SetActiveCaption(p->ActiveCaption());
  SetInactiveCaption(p->InactiveCaption());
}

TVnObjectStyle::TVnObjectStyle(TVnPaintedControl* owner) : QObject(nullptr), m_owner(owner) {}

void TVnObjectStyle::Changed() {
  Repaint(m_owner, TVnRepaintTarget::WorkArea);
}

void TVnObjectStyle::SetFlat(bool value) {
  if (m_flat == value)
    return;
  m_flat = value;
  Changed();
}

void TVnObjectStyle::SetFlatButtons(bool value) {
  if (m_flatButtons == value)
    return;
  m_flatButtons = value;
  Changed();
}

void TVnObjectStyle::SetBorderKind(TVnBorderKind value) {
  if (m_borderKind == value)
    return;
  m_borderKind = value;
  Changed();
}

void TVnObjectStyle::Assign(const QObject* source) {
  const auto* s = qobject_cast<const TVnObjectStyle*>(source);
  if (!s)
    throw EVnAssignError(source ? source->metaObject()->className() : "nil", "TVnObjectStyle");
  SetBorderKind(s->BorderKind());
  SetFlat(s->Flat());
  SetFlatButtons(s->FlatButtons());
}

TVnStyle::TVnStyle(TVnPaintedControl* owner)
    : QObject(nullptr), m_owner(owner), m_objectStyle(new TVnObjectStyle(owner)) {
  // As a QObject child, the object style is destroyed together with this style. It shares the
  // owner, so its changes repaint the same designer.
  m_objectStyle->setParent(this);
}

void TVnStyle::SetButtonStyle(TVnButtonStyle value) {
  if (m_buttonStyle == value)
    return;
  m_buttonStyle = value;
  Repaint(m_owner, TVnRepaintTarget::ConditionEditors);
}

void TVnStyle::SetObjectStyle(TVnObjectStyle* value) {
  // The owned object is never replaced: a null value or the same pointer is ignored, and any other
  // object's values are copied in. Pointers returned by ObjectStyle() therefore keep referring to
  // the live object.
  if (value == m_objectStyle || !value)
    return;
  m_objectStyle->Assign(value);
  // Runs even when the copy changed nothing, on top of the repaints made by Assign's own setters.
  Repaint(m_owner, TVnRepaintTarget::WorkArea);
}

void TVnStyle::Assign(const QObject* source) {
  const auto* s = qobject_cast<const TVnStyle*>(source);
  if (!s)
    throw EVnAssignError(source ? source->metaObject()->className() : "nil", "TVnStyle");
  SetButtonStyle(s->ButtonStyle());
  // Copies the values of the source's object style; the two styles do not end up sharing one
  // object.
  SetObjectStyle(s->ObjectStyle());
}

} // namespace vantor

namespace vantor {

namespace {
bool MetaStored(const QObject* o, const QString& name) {
  // An unknown name gives index -1 and so counts as not stored.
  const int i = o->metaObject()->indexOfProperty(name.toLatin1().constData());
  return i >= 0 && o->metaObject()->property(i).isStored();
}
} // namespace

// The nine colour names use the differs-from-default checks. Any other name, such as QObject's
// objectName, falls back to the meta-object.
bool TVnPalette::IsPropertyStored(const QString& n) const {
  if (n == QLatin1String("ActiveCondition"))
    return IsActiveConditionStored();
  if (n == QLatin1String("ConditionText"))
    return IsConditionTextStored();
  if (n == QLatin1String("ConditionItemText"))
    return IsConditionItemTextStored();
  if (n == QLatin1String("ProcClient"))
    return IsProcClientStored();
  if (n == QLatin1String("TableClient"))
    return IsTableClientStored();
  if (n == QLatin1String("ItemText"))
    return IsItemTextStored();
  if (n == QLatin1String("SelectedItemText"))
    return IsSelectedItemTextStored();
  if (n == QLatin1String("ActiveCaption"))
    return IsActiveCaptionStored();
  if (n == QLatin1String("InactiveCaption"))
    return IsInactiveCaptionStored();
  return MetaStored(this, n);
}

// The three style names use their default checks; any other name goes to the meta-object's STORED
// flag.
bool TVnObjectStyle::IsPropertyStored(const QString& n) const {
  if (n == QLatin1String("Flat"))
    return IsFlatStored();
  if (n == QLatin1String("FlatButtons"))
    return IsFlatButtonsStored();
  if (n == QLatin1String("BorderKind"))
    return IsBorderKindStored();
  return MetaStored(this, n);
}

// Only ButtonStyle has its own rule here, so the ObjectStyle property is decided by its
// meta-object STORED flag.
bool TVnStyle::IsPropertyStored(const QString& n) const {
  if (n == QLatin1String("ButtonStyle"))
    return IsButtonStyleStored();
  return MetaStored(this, n);
}

} // namespace vantor
