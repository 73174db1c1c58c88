/*
 * Supplies the about box and the feedback dialog with the program's identity, the maker's links
 * and a contact address that can be refreshed from the maker's server. The texts and addresses are
 * built fresh on each call from Info and Maker. Only RefreshContactData keeps state: it fills
 * FAddress and FPhoneFax, which Address and PhoneFax prefer over the shipped values. ShowAbout
 * refreshes first and then runs the info form through RunDialog. OpenExternalLink checks an
 * address's scheme before handing it to the shell.
 */
#include "online/VyProgInfo.h"

#include "online/InfoForm.h"
#include "online/WishDlg.h"
#include "platform/FileNoCase.h"
#include "platform/Shell.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

namespace {
// Becomes the whole address when the contact file can't be fetched or read; FContactRefreshed
// stays false then, so the next about box tries again.
const QString kAddressFallback = QStringLiteral("Unsere Anschrift finden Sie auf unserer Internetseite:");

// The hourglass while the user waits for the network.
class TWaitCursor {
public:
  // Restoring in the destructor pairs each override with one restore even on an early return;
  // copying is deleted so that no copy can restore twice.
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};
}

TVyProgInfo::TVyProgInfo(const TProgramInfo& AInfo, const TMakerInfo& AMaker)
    : Info(AInfo), Maker(AMaker), GermanSystem(QLocale::system().language() == QLocale::German)
{
}

TVyProgInfo::~TVyProgInfo() = default;

QString TVyProgInfo::ProgramName() const
{
  return ConcatSeparator(QStringLiteral(" "), Maker.ProductPrefix, Info.ProductName);
}

QString TVyProgInfo::RightsNotice() const
{
  if (Maker.RightsHolder.isEmpty())
    return QString();
  return QStringLiteral("Copyright © %1 %2. Alle Rechte vorbehalten.").arg(Maker.RightsYears, Maker.RightsHolder);
}

QString TVyProgInfo::ContactDataUrl() const
{
  return Maker.ContactPath.isEmpty() ? QString() : Info.MakerServer + Maker.ContactPath;
}

QString TVyProgInfo::FeedbackUrl() const
{
  if (Maker.FeedbackPath.isEmpty())
    return QString();
  // Each %s becomes the lower-cased ProgID: with ProgID MVT and the default path, the result is
  // the server followed by /feedback.php?prog=mvt.
  return Info.MakerServer + QString(Maker.FeedbackPath).replace(QStringLiteral("%s"), Info.ProgID.toLower());
}

QString TVyProgInfo::EMailCommand() const
{
  return QStringLiteral("mailto:") + Maker.EMail + QStringLiteral("?subject=") +
         QString(Info.ProductName).replace(QLatin1Char(' '), QStringLiteral("%20"));
}

QString TVyProgInfo::ProgramInfoText() const
{
  const QString OS = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
                     QSysInfo::kernelVersion() + QLatin1Char(')');
  return QStringLiteral("App=") + ProgramName() + QLatin1Char('\n') + QStringLiteral("Ver=") + Info.Version +
         QLatin1Char('\n') + QStringLiteral("Dir=") + QCoreApplication::applicationFilePath() + QLatin1Char('\n') +
         QStringLiteral("OS=") + OS + QLatin1Char('\n');
}

QString TVyProgInfo::IconFile() const
{
  // The first listed name found in the program folder wins, matched regardless of case; if none is
  // found, the result is an empty string.
  for (const QString& Name : Maker.IconFiles)
    if (const QString Found = FindFileNoCase(AppDirAnd(Name)); !Found.isEmpty())
      return Found;
  return QString();
}

QString TVyProgInfo::LogoFile() const
{
  return Maker.LogoFile.isEmpty() ? QString() : FindFileNoCase(AppDirAnd(Maker.LogoFile));
}

void TVyProgInfo::RefreshContactData()
{
  const QString Url = ContactDataUrl();
  // An empty ContactPath switches refreshing off, and after one success the values are kept for
  // the rest of the run.
  if (Url.isEmpty() || FContactRefreshed)
    return;
  TWaitCursor Wait;
  QString ProxyHost, Body, Error;
  int ProxyPort = 0;
  TVYOnlineUpdate::GetProxyServer(QStringLiteral("http"), ProxyHost, ProxyPort);
  // The own fetcher is made only when none was set, and later attempts reuse it.
  if (!FFetcher && !FOwnFetcher)
    FOwnFetcher = std::make_unique<THttpTextFetcher>();
  TTextFetcher& Fetcher = FFetcher ? *FFetcher : *FOwnFetcher;
  bool Ok = Fetcher.Get(Url, ProxyHost, ProxyPort, Body, Error);
  QHash<QString, QString> Values;
  if (Ok) {
    // Any line ending is accepted, and lines that SplitKeyValue rejects are skipped. Keys are
    // trimmed and lower-cased, so " Street = X" counts as street.
    for (const QString& Line : Body.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
      QString Name, Value;
      if (SplitKeyValue(Line, Name, Value))
        Values.insert(Name.trimmed().toLower(), Value.trimmed());
    }
    // A page that is no contact file (an error page, a login portal) counts as failed.
    Ok = Values.contains(QStringLiteral("street")) || Values.contains(QStringLiteral("city"));
  }
  if (!Ok) {
    FAddress = QStringList{kAddressFallback};
    return;
  }
  QStringList Lines;
  // Empty or missing fields are left out, so a file holding only a city gives a one-line address.
  for (const char* Key : {"street", "city", "country"})
    if (const QString V = Values.value(QLatin1String(Key)); !V.isEmpty())
      Lines.append(V);
  FAddress = Lines;
  // Shipped phone lines win. Otherwise both lines are built even when phone or fax is missing,
  // leaving the text after that colon empty.
  if (Maker.PhoneFax.isEmpty())
    FPhoneFax = (GermanSystem ? QStringLiteral("Tel") : QStringLiteral("Phone")) + QStringLiteral(": ") +
                Values.value(QStringLiteral("phone")) + QStringLiteral("\nFax: ") + Values.value(QStringLiteral("fax"));
  FContactRefreshed = true;
}

void TVyProgInfo::RunDialog(QDialog& Dialog)
{
  if (RunModal)
    RunModal(Dialog);
  else
    Dialog.exec();
}

void TVyProgInfo::ShowAbout(const QString& AdditionalComment, QWidget* Parent)
{
  RefreshContactData();
  TInfoForm Form(*this, AdditionalComment, Parent);
  RunDialog(Form);
}

void TVyProgInfo::ShowWish(QWidget* Parent)
{
  TWishDlg Dlg(*this, Parent);
  RunDialog(Dlg);
}

bool OpenExternalLink(const QString& Url)
{
  QString Text = Url.trimmed();
  if (BeginsWith(Text, QStringLiteral("www.")))
    Text.prepend(QStringLiteral("http://"));
  const QUrl Parsed(Text, QUrl::StrictMode);
  static const QStringList Allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
  if (!Parsed.isValid() || !Allowed.contains(Parsed.scheme().toLower())) {
    ShowErrorMsg(QStringLiteral("Die Adresse \"%1\" wird nicht geöffnet: Es werden nur Internetadressen (http, "
                                "https) und E-Mail-Adressen (mailto) geöffnet.")
                     .arg(Url));
    return false;
  }
  return RunURL(Parsed.toString(), true);
}
