#pragma once
// The program-information component: who made the program and how to reach
// them, for the about box and the feedback dialog. The maker's postal and
// phone data are refreshed once per run from a small file on the maker's
// web server, so a move doesn't need a new program version.

#include "online/VYOnlineUpdate.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

// The maker's data as the program ships it.
struct TMakerInfo {
  QString ProductPrefix;  // put before the product name with a blank, when set
  QString Caption;        // the about box's caption; empty keeps "Info über..."
  QString RightsHolder = QStringLiteral("Brenholt Software GmbH");
  QString RightsYears = QStringLiteral("2009–2025");
  QString Comment = QStringLiteral(
      "Movanto erinnert Sie an regelmäßige Pausen und zeigt Ihnen kurze Übungen für "
      "mehr Bewegung und entspannte Augen am Bildschirmarbeitsplatz.");
  QString Company1 = QStringLiteral("Brenholt Software GmbH");
  QString Company2 = QStringLiteral("Gesundheit am Arbeitsplatz");
  QStringList Address{QStringLiteral("Holzgartenweg 14"), QStringLiteral("60599 Frankfurt am Main"),
                      QStringLiteral("Deutschland")};
  // Phone and fax lines; empty lets the contact file supply them.
  QString PhoneFax;
  QString Homepage = QStringLiteral("www.brenholt.example");
  QString EMail = QStringLiteral("info@brenholt.example");
  // Files below the program folder.
  QString LogoFile = QStringLiteral("Data/Images/logo.png");
  bool LogoTransparent = true;
  QStringList IconFiles{QStringLiteral("Data/Images/movanto_48.png"), QStringLiteral("Data/Images/hantel_32.png")};
  // Paths on the maker's web server; empty switches the contact refresh off.
  QString ContactPath = QStringLiteral("/contact.ini");
  QString FeedbackPath = QStringLiteral("/feedback.php?prog=%s");
};

class TVyProgInfo {
public:
  explicit TVyProgInfo(const TProgramInfo& Info, const TMakerInfo& Maker = TMakerInfo());
  ~TVyProgInfo();

  TProgramInfo Info;
  TMakerInfo Maker;
  // Phone lines from the contact file read "Tel" on a German system, else "Phone".
  bool GermanSystem;

  // Prefix and product name joined by a blank.
  QString ProgramName() const;
  QString RightsNotice() const;
  QString ContactDataUrl() const;
  QString FeedbackUrl() const;
  // "mailto:" with the product name as subject, blanks written "%20".
  QString EMailCommand() const;
  // App=, Ver=, Dir= and OS= lines for a support request.
  QString ProgramInfoText() const;
  // The program's icon and the maker's logo files ("" when missing).
  QString IconFile() const;
  QString LogoFile() const;

  // Fetches the contact file once per run: after a success it is not asked
  // again; after a failure the address is a hint to the homepage and the
  // next showing tries again.
  void RefreshContactData();
  bool ContactRefreshed() const { return FContactRefreshed; }
  // The address and phone lines: from the contact file once it was read, else as shipped.
  QStringList Address() const { return FAddress.value_or(Maker.Address); }
  QString PhoneFax() const { return FPhoneFax.value_or(Maker.PhoneFax); }

  // The additional comment of the about box when another dialog of these
  // services opens it (the feedback dialog's "Kontakt"): the program sets
  // its health notice here, so every about box shows it.
  QString AboutComment;
  // Shows the about box with AdditionalComment after the comment, refreshing
  // the contact data first.
  void ShowAbout(const QString& AdditionalComment, QWidget* Parent = nullptr);
  void ShowWish(QWidget* Parent = nullptr);

  // Seams: the download and the modal run of a dialog (default exec()).
  void SetFetcher(TTextFetcher* Fetcher) { FFetcher = Fetcher; }
  std::function<void(QDialog& Dialog)> RunModal;
  // Runs a dialog of these services modally through RunModal.
  void RunDialog(QDialog& Dialog);

private:
  std::optional<QStringList> FAddress;
  std::optional<QString> FPhoneFax;
  bool FContactRefreshed = false;
  std::unique_ptr<THttpTextFetcher> FOwnFetcher;
  TTextFetcher* FFetcher = nullptr;
};

// Opens an address that came from outside the program (update news, contact
// file) in the desktop's browser or mail program: only http, https and
// mailto addresses are opened; anything else gets a message.
bool OpenExternalLink(const QString& Url);
