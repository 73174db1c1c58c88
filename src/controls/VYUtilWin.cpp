// Application window, fonts, focus, enabled state and colours of controls.
#include "controls/VYUtilWin.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <cmath>

namespace {
// The registered main form. QPointer becomes null when the widget is destroyed, so the functions
// below see no form rather than a deleted one.
QPointer<QWidget> GMainForm;

// Only direct children are returned, and top-level windows parented to the form, such as dialogs,
// are left out. Deeper levels are reached only through the callers' own recursion.
QList<QWidget*> ChildControls(QWidget* Owner)
{
  QList<QWidget*> Result;
  for (QWidget* W : Owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!W->isWindow())
      Result.append(W);
  return Result;
}

// Sizes are compared in points when either font has a point size, and in pixels otherwise. A font
// set in pixels reports a point size of -1, so it never matches a font given in points.
bool SameSize(const QFont& A, const QFont& B)
{
  if (A.pointSizeF() > 0 || B.pointSizeF() > 0)
    return qFuzzyCompare(A.pointSizeF(), B.pointSizeF());
  return A.pixelSize() == B.pixelSize();
}

// The size is copied in the unit Source was given in: points when Source has a point size, pixels
// otherwise.
void SetSize(QFont& Dest, const QFont& Source)
{
  if (Source.pointSizeF() > 0)
    Dest.setPointSizeF(Source.pointSizeF());
  else
    Dest.setPixelSize(Source.pixelSize());
}

bool IsCheckOrRadio(const QWidget* W)
{
  return qobject_cast<const QCheckBox*>(W) || qobject_cast<const QRadioButton*>(W);
}

// Controls with a field of their own. A container's palette would pass its
// colour on to every field inside it, so containers keep theirs.
bool HasField(const QWidget* W)
{
  return qobject_cast<const QLineEdit*>(W) || qobject_cast<const QAbstractSpinBox*>(W) ||
         qobject_cast<const QComboBox*>(W) || qobject_cast<const QAbstractItemView*>(W) ||
         qobject_cast<const QTextEdit*>(W) || qobject_cast<const QPlainTextEdit*>(W);
}

// Runs after a form's font changed from Old to New. Children without their own font inherit New,
// so only those with WA_SetFont are rewritten. Their family and size are replaced only where they
// equalled Old's, and bold and italic are kept. With Old Tahoma 8 pt and New Noto Sans 10 pt, a
// child in Tahoma 12 pt bold becomes Noto Sans 12 pt bold.
void FixChildFonts(QWidget* Parent, const QFont& Old, const QFont& New)
{
  for (QWidget* W : ChildControls(Parent)) {
    if (W->testAttribute(Qt::WA_SetFont)) {
      QFont F = W->font();
      if (SameText(F.family(), Old.family()))
        F.setFamily(New.family());
      if (SameSize(F, Old))
        SetSize(F, New);
      W->setFont(F);
    }
    // A button with an icon but no disabled image gets a generated one. Icons that already carry a
    // disabled image are left alone.
    if (auto* Btn = qobject_cast<QAbstractButton*>(W); Btn && !Btn->icon().isNull())
      Btn_CreateDisabledGlyph(Btn, false);
    if (IsCheckOrRadio(W))
      CB_SetMultilineTop(W);
    // Password fields keep the toolkit's own bullet characters; only their size follows.
    if (auto* Edit = qobject_cast<QLineEdit*>(W); Edit && Edit->echoMode() == QLineEdit::Password) {
      QFont F = Edit->font();
      SetSize(F, New);
      Edit->setFont(F);
    }
    // The walk descends only into windowed controls, so labels and line frames are never searched.
    if (IsWindowedControl(W))
      FixChildFonts(W, Old, New);
  }
}
}

void SetMainFormVY(QWidget* Form) { GMainForm = Form; }

QWidget* MainFormVY() { return GMainForm; }

// Does nothing when no main form is registered or when the registered form is gone.
void WndToTaskIco()
{
  if (GMainForm)
    GMainForm->hide();
}

// When no main form is registered, the active window is used instead. Only the minimized flag is
// cleared, so a maximized state survives, and then the form is shown, raised and activated.
void RestoreApp()
{
  QWidget* Form = GMainForm;
  if (!Form)
    Form = QApplication::activeWindow();
  if (!Form)
    return;
  if (Form->isMinimized())
    Form->setWindowState(Form->windowState() & ~Qt::WindowMinimized);
  Form->show();
  Form->raise();
  Form->activateWindow();
}

// Form is shown first, and then the main form or active window is brought to the front.
void WndFromTaskIco(QWidget* Form)
{
  if (Form)
    Form->show();
  RestoreApp();
}

void GetSysGuiFont(QFont& Font)
{
  // The desktop's general font is what the platform theme hands to every
  // application as its default font (qt6ct, the desktop's theme plug-in).
  const QFont Sys = QGuiApplication::font();
  // Only family, size and the four style flags come from the system font. Every other attribute of
  // Font stays as it was.
  Font.setFamily(Sys.family());
  SetSize(Font, Sys);
  Font.setBold(Sys.bold());
  Font.setItalic(Sys.italic());
  Font.setUnderline(Sys.underline());
  Font.setStrikeOut(Sys.strikeOut());
}

void FontSetNameSize(const QFont& Source, QFont& Dest)
{
  Dest.setFamily(Source.family());
  SetSize(Dest, Source);
}

void FontSetNameSize(const QFont& Source, QWidget* Dest)
{
  QFont F = Dest->font();
  FontSetNameSize(Source, F);
  Dest->setFont(F);
}

QPixmap LoadPixmapDpr(const QString& File, double Dpr)
{
  // A ratio of zero or less means the application's own ratio, or 1 when no application exists.
  if (Dpr <= 0)
    Dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  if (Dpr > 1.0) {
    const qsizetype Dot = File.lastIndexOf(QLatin1Char('.'));
    const QString Hi = Dot < 0 ? File + QStringLiteral("@2x") : File.left(Dot) + QStringLiteral("@2x") + File.mid(Dot);
    QPixmap Pixmap(Hi);
    if (!Pixmap.isNull()) {
      Pixmap.setDevicePixelRatio(2.0);
      return Pixmap;
    }
  }
  return QPixmap(File);
}

QPixmap FitPixmapDpr(const QString& File, const QSize& Box, double Dpr)
{
  if (Dpr <= 0)
    Dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  // The box is converted to device pixels. A 32 by 32 box at ratio 1.5 becomes 48 by 48.
  const QSize Device(qRound(Box.width() * Dpr), qRound(Box.height() * Dpr));
  QString Source = File;
  if (Dpr > 1.0 && !File.isEmpty()) {
    const QFileInfo Info(File);
    const QString Hi = Info.dir().filePath(Info.completeBaseName() + QStringLiteral("@2x.") + Info.suffix());
    // Matches base names that end in an underscore and digits. "icon_48" captures "icon_" and
    // "48".
    static const QRegularExpression Sized(QStringLiteral("^(.*_)(\\d+)$"));
    if (QFileInfo::exists(Hi)) {
      Source = Hi;
    } else if (const QRegularExpressionMatch M = Sized.match(Info.completeBaseName()); M.hasMatch()) {
      // The smallest sibling that fills the box, else the largest there is.
      int Best = M.captured(2).toInt();
      // For a 48 box at ratio 2, Need is 96. With siblings icon_32, icon_48, icon_128 and
      // icon_256, Best starts at 48. The value 32 is skipped, 128 replaces 48 because 48 is too
      // small, and 256 does not beat 128, which is already large enough.
      const int Need = std::max(Device.width(), Device.height());
      const QStringList Siblings =
          Info.dir().entryList({M.captured(1) + QStringLiteral("*.") + Info.suffix()}, QDir::Files);
      for (const QString& Name : Siblings) {
        bool Ok = false;
        const int N = QFileInfo(Name).completeBaseName().mid(M.captured(1).size()).toInt(&Ok);
        if (Ok && ((Best < Need && N > Best) || (N >= Need && N < Best)))
          Best = N;
      }
      Source = Info.dir().filePath(M.captured(1) + QString::number(Best) + QLatin1Char('.') + Info.suffix());
    }
  }
  QPixmap Pixmap(Source);
  if (Pixmap.isNull())
    return Pixmap;
  // A picture smaller than the box keeps its own size, in the ratio it was drawn for.
  const qreal Own = Source == File ? 1.0 : Dpr;
  // A picture too large is scaled into the device box and marked with Dpr. icon_128 in a 96-pixel
  // box becomes 96 by 96, which is 48 logical pixels at ratio 2.
  if (Pixmap.width() > Device.width() || Pixmap.height() > Device.height()) {
    Pixmap = Pixmap.scaled(Device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Pixmap.setDevicePixelRatio(Dpr);
  } else {
    Pixmap.setDevicePixelRatio(Own);
  }
  return Pixmap;
}

QPixmap SquareThumbnailDpr(const QString& Small, const QString& Large, int Side, double Dpr)
{
  if (Dpr <= 0)
    Dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  // The square is Side logical pixels on a side and DeviceSide device pixels.
  const int DeviceSide = qRound(Side * Dpr);
  QPixmap Square(DeviceSide, DeviceSide);
  Square.setDevicePixelRatio(Dpr);
  Square.fill(Qt::transparent);
  QImage Picture;
  if (Dpr > 1.0 && !Large.isEmpty()) {
    QImageReader Reader(Large);
    Reader.setAutoTransform(true);
    const QSize Full = Reader.size();
    // Large is used only when it covers the whole square in both directions. It is scaled by
    // expanding, so its shorter edge equals DeviceSide. A 400 by 300 picture for a 64 square at
    // ratio 2 is read as 171 by 128.
    if (Full.width() >= DeviceSide && Full.height() >= DeviceSide) {
      Reader.setScaledSize(Full.scaled(DeviceSide, DeviceSide, Qt::KeepAspectRatioByExpanding));
      Picture = Reader.read();
      Picture.setDevicePixelRatio(Dpr);
    }
  }
  // Small is loaded at ratio 1 and drawn at its own size.
  if (Picture.isNull())
    Picture.load(Small);
  if (!Picture.isNull()) {
    QPainter Painter(&Square);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF Own = Picture.deviceIndependentSize();
    // The picture is centred in logical units, so overflow is cut evenly on both sides. The 171 by
    // 128 picture is 85.5 logical pixels wide and starts at x -10.75.
    Painter.drawImage(QPointF((Side - Own.width()) / 2, (Side - Own.height()) / 2), Picture);
  }
  return Square;
}

void FitButtonRow(const QList<QAbstractButton*>& Buttons, int Gap)
{
  if (Buttons.isEmpty())
    return;
  // The last button's right edge stays fixed, so the last button in the list is the rightmost.
  int Right = Buttons.last()->geometry().right();
  for (qsizetype I = Buttons.size() - 1; I >= 0; --I) {
    QAbstractButton* B = Buttons[I];
    const QFontMetrics FM(B->font());
    // Width is the larger of the current width and the caption without '&' mnemonic marks plus 16.
    // Height is the larger of the current height and the line height plus 6.
    const int W = std::max(B->width(), FM.horizontalAdvance(QString(B->text()).remove(QLatin1Char('&'))) + 16);
    const int H = std::max(B->height(), FM.height() + 6);
    // The button is placed so its right edge lands on Right. With Right 300 and width 80, x is
    // 221. With Gap 6, the next Right is 214, which leaves 6 free pixels between the buttons.
    B->setGeometry(Right - W + 1, B->y(), W, H);
    Right = B->x() - Gap - 1;
  }
}

void FixSysGuiFont(QWidget* Form)
{
  if (!Form)
    return;
  // Old is captured before setFont, because FixChildFonts matches children against it.
  const QFont Old = Form->font();
  QFont Sys;
  GetSysGuiFont(Sys);
  QFont New = Old;
  // The form keeps its own style flags and takes only the system font's family and size.
  FontSetNameSize(Sys, New);
  Form->setFont(New);
  FixChildFonts(Form, Old, New);
}

bool SetActiveControl(QWidget* Form, QWidget* Control)
{
  if (!Form || !Control)
    return false;
  // Bring every enclosing page to the front, innermost first; each switch
  // fires the page control's own change signal.
  for (QWidget* W = Control; W && W != Form; W = W->parentWidget()) {
    auto* Stack = qobject_cast<QStackedWidget*>(W->parentWidget());
    if (!Stack)
      continue;
    if (auto* Tabs = qobject_cast<QTabWidget*>(Stack->parentWidget()); Tabs && Tabs->indexOf(W) >= 0)
      Tabs->setCurrentWidget(W);
    else
      Stack->setCurrentWidget(W);
  }
  // Visibility is checked only after the pages were switched, since a control on a hidden page
  // becomes visible only once its page is current. A false result can therefore still leave the
  // pages switched.
  const bool CanFocus = Control->window() == Form->window() && Control->isEnabled() &&
                        Control->focusPolicy() != Qt::NoFocus && Control->isVisibleTo(Form);
  if (!CanFocus)
    return false;
  Control->setFocus(Qt::OtherFocusReason);
  return true;
}

bool IsWindowedControl(const QWidget* Control)
{
  if (!Control || qobject_cast<const QLabel*>(Control))
    return false;
  // A frame shaped as a horizontal or vertical line only paints.
  if (auto* Frame = qobject_cast<const QFrame*>(Control)) {
    const int Shape = Frame->frameShape();
    if (Shape == QFrame::HLine || Shape == QFrame::VLine)
      return false;
  }
  return true;
}

bool IsPanel(const QWidget* Control)
{
  const QMetaObject* Meta = Control->metaObject();
  // The exact class is compared, so subclasses of QWidget or QFrame, such as group boxes, do not
  // count as panels.
  return (Meta == &QWidget::staticMetaObject || Meta == &QFrame::staticMetaObject) && IsWindowedControl(Control);
}

void EnableChilds(QWidget* Owner, bool Enabled, bool OnlyWinCtrl, bool ChangeColor, bool SubChilds)
{
  if (!Owner)
    return;
  for (QWidget* W : ChildControls(Owner)) {
    // A plain panel is skipped as a whole: neither the panel nor anything inside it is enabled,
    // disabled or searched.
    if (IsPanel(W) || (OnlyWinCtrl && !IsWindowedControl(W)))
      continue;
    W->setEnabled(Enabled);
    if (ChangeColor && HasField(W))
      EnabledColor(W);
    if (SubChilds && IsWindowedControl(W))
      EnableChilds(W, Enabled, OnlyWinCtrl, true, false);
  }
}

QColor EnabledColor(bool Enabled)
{
  // Enabled fields take the Base colour and disabled ones the Button colour, both from the Active
  // group of the application palette.
  return QApplication::palette().color(QPalette::Active, Enabled ? QPalette::Base : QPalette::Button);
}

void EnabledColor(QWidget* Control)
{
  if (!Control)
    return;
  // isEnabledTo(parent) ignores a disabled parent, so the colour follows the control's own setting
  // even when its whole container is disabled.
  const bool Enabled = Control->parentWidget() ? Control->isEnabledTo(Control->parentWidget()) : Control->isEnabled();
  QPalette P = Control->palette();
  P.setColor(QPalette::Base, EnabledColor(Enabled));
  Control->setPalette(P);
}

void EnabledColor(QWidget* Control, bool Enabled)
{
  if (!Control)
    return;
  Control->setEnabled(Enabled);
  EnabledColor(Control);
}

QColor ControlColor(const QWidget* Control) { return Control->palette().color(QPalette::Active, QPalette::Base); }

void CB_SetMultilineTop(QWidget*)
{
  // Check boxes and radio buttons lay their caption out on one line with the
  // box beside it; there is no multi-line style to add.
}

QImage DisabledGlyphImage(const QImage& Glyph, const QColor& Face)
{
  QImage Img = Glyph.convertToFormat(QImage::Format_ARGB32);
  // Achromatic colours report a hue of -1, which is treated as 0. A grey face has a saturation of
  // 0, so the pixels come out in plain grey levels.
  const float FaceHue = Face.hslHueF() < 0 ? 0 : Face.hslHueF();
  const float FaceSat = Face.hslSaturationF();
  for (int Y = 0; Y < Img.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
    for (int X = 0; X < Img.width(); ++X) {
      const QColor Px = QColor::fromRgba(Line[X]);
      const QColor Tinted = QColor::fromHslF(FaceHue, FaceSat, Px.lightnessF());
      // Each channel t becomes (t + 256) / 2, so 0 turns into 128 and 255 stays 255. Alpha is kept
      // as it was.
      Line[X] = qRgba((Tinted.red() + 255 + 1) / 2, (Tinted.green() + 255 + 1) / 2, (Tinted.blue() + 255 + 1) / 2,
                      qAlpha(Line[X]));
    }
  }
  return Img;
}

void Btn_CreateDisabledGlyph(QAbstractButton* Btn, bool CreateAlways)
{
  if (!Btn || Btn->icon().isNull())
    return;
  const QIcon Icon = Btn->icon();
  if (!CreateAlways && !Icon.availableSizes(QIcon::Disabled).isEmpty())
    return;  // the button brings its own disabled glyph
  // An icon that lists no sizes, such as a scalable one, is rendered at the button's icon size.
  QList<QSize> Sizes = Icon.availableSizes(QIcon::Normal);
  if (Sizes.isEmpty())
    Sizes.append(Btn->iconSize());
  QIcon Result;
  const QColor Face = Btn->palette().color(QPalette::Button);
  for (const QSize& S : Sizes) {
    const QPixmap Normal = Icon.pixmap(S, QIcon::Normal);
    Result.addPixmap(Normal, QIcon::Normal);
    Result.addPixmap(QPixmap::fromImage(DisabledGlyphImage(Normal.toImage(), Face)), QIcon::Disabled);
  }
  // The replacement icon now carries disabled images. Later calls with CreateAlways false
  // therefore return early and keep the image built here.
  Btn->setIcon(Result);
}
