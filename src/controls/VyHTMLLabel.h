#pragma once
// A label that renders a short HTML text (font sizes 1-7, bold, line
// breaks, links, lists, umlauts) with Qt's rich text, sizes itself to the
// text, can let its parent show through, and reports link clicks.

#include <QColor>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QTextDocument;
class TVyHtmlLabel;

enum TAutoSize { azNone = 0, azWidth = 1, azHeight = 2 };

// A link was clicked: SRC is its target; setting Handled stops the label from following it.
using THotSpotClickEvent = std::function<void(TVyHtmlLabel* Sender, const QString& SRC, bool& Handled)>;

// What a link target points at, by its extension.
enum TLinkFileKind { lkHTML, lkXHTML, lkImage, lkText, lkOther };
TLinkFileKind LinkFileKind(const QString& FileName);

class TVyHtmlLabel : public QWidget {
  Q_OBJECT

public:
  explicit TVyHtmlLabel(QWidget* Parent = nullptr);
  ~TVyHtmlLabel() override;

  QString Text() const { return FText; }
  void SetText(const QString& Value);
  TAutoSize AutoSize() const { return FAutoSize; }
  void SetAutoSize(TAutoSize Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  QColor DefBackground() const { return FDefBackground; }
  void SetDefBackground(const QColor& Value);
  bool NoSelect() const { return FNoSelect; }
  void SetNoSelect(bool Value);
  // Places the label and sizes it to its text at once, also while hidden
  // (a hidden widget hears of a plain resize only when it is shown).
  void SetBounds(const QRect& Bounds);
  // The document's margins on each side of the text.
  int MarginWidth() const { return FMarginWidth; }
  void SetMarginWidth(int Value);
  int MarginHeight() const { return FMarginHeight; }
  void SetMarginHeight(int Value);
  // The colour of text without a colour of its own (the font colour).
  QColor FontColor() const { return FFontColor; }
  void SetFontColor(const QColor& Value);

  THotSpotClickEvent OnHotSpotClick;

  // The file the label shows after following a link ("" for Text), and the files visited.
  QString CurrentFile() const { return FCurrentFile; }
  QStringList Visited() const { return FVisited; }
  // Runs a link target as a click on it does.
  void UrlAction(const QString& SRC);

  // The link that has the keyboard focus (-1: none) and the number of links.
  int FocusedLink() const { return FFocusLink; }
  int LinkCount() const { return int(FLinks.size()); }

  // Selection in document positions; -1 when nothing is selected.
  int SelStart() const { return FSelStart; }
  int SelEnd() const { return FSelEnd; }
  QString SelText() const;
  int ScrollY() const { return FScrollY; }
  // How often the text was parsed (each load of Text or of a followed file).
  int ParseCount() const { return FParseCount; }
  QTextDocument* Document() const { return FDoc.get(); }
  QString PlainText() const;
  // With automatic height the label takes part in layouts as a text that
  // wraps: its height follows the width it gets.
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return FAutoSize == azHeight; }
  int heightForWidth(int Width) const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;

private:
  void LoadHtml(const QString& Html);
  void Layout();
  void UpdateAutoSize();
  void ApplyFont();
  int PosAt(const QPoint& P) const;
  QString AnchorAt(const QPoint& P) const;
  QPointF DocOrigin() const;
  void ScrollToAnchor(const QString& Anchor);
  void CollectLinks();

  struct TLink {
    int Start, End;
    QString Href;
  };
  QList<TLink> FLinks;
  int FFocusLink = -1;

  std::unique_ptr<QTextDocument> FDoc;
  QString FText;
  TAutoSize FAutoSize = azNone;
  bool FTransparent = true;
  QColor FDefBackground;
  bool FNoSelect = false;
  int FMarginWidth = 10;
  int FMarginHeight = 5;
  QColor FFontColor;
  bool FAllowUpdateAutoSize = true;
  bool FLayingOut = false;
  int FScrollY = 0;
  int FSelStart = -1, FSelEnd = -1;
  int FPressPos = -1;
  QString FPressAnchor;
  bool FSelectedSincePress = false;
  QString FCurrentFile;
  QStringList FVisited;
  int FParseCount = 0;
};
