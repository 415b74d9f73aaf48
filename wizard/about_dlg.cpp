/*
 * Builds the About box entirely in the constructor: labels filled from the product constants, two
 * link buttons and an OK button that closes it. Fonts come from the shared UI resources, which
 * must therefore exist before the dialog is made. The e-mail link's target comes from
 * GetSupportMailLink, a static function that other code can call without a dialog.
 */
#include "wizard/about_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "controls/hyperlink_button.h"
#include "resources/resource_images.h"
#include "wizard/product_info.h"
#include "frame/ui_resources.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const CUiResources& resources = CUiResources::Get();
    const QString product = QString::fromUtf8(kProductName);
    setWindowTitle(tr("About") + QLatin1Char(' ') + product);
    setFont(resources.GetNormalFont());

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(CResourceImages::AppIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_pProductName = new QLabel(product, this);
    m_pProductName->setObjectName(QStringLiteral("productName"));
    m_pProductName->setFont(resources.GetLargeBoldFont());
    auto* version = new QLabel(tr("Version %1").arg(QString::fromUtf8(kProductVersion)), this);
    version->setObjectName(QStringLiteral("version"));
    m_pNotice = new QLabel(QString::fromUtf8(kCopyrightNotice) + QLatin1Char(' ') +
                               QString::fromUtf8(kMakerName),
                           this);
    m_pNotice->setObjectName(QStringLiteral("notice"));

    // The window colour is read once here and handed to both links, so their background matches
    // the dialog's at this moment.
    const QColor face = palette().color(QPalette::Window);
    m_pWebLink = new CHyperlinkButton(this);
    m_pWebLink->setObjectName(QStringLiteral("webLink"));
    m_pEmailLink = new CHyperlinkButton(this);
    m_pEmailLink->setObjectName(QStringLiteral("emailLink"));
    for (CHyperlinkButton* link : {m_pWebLink, m_pEmailLink}) {
        link->SetBackColor(face);
        link->setFont(resources.GetBoldUnderlineFont());
        link->SetTextAlignment(Qt::AlignLeft);
    }
    const QString web = QString::fromUtf8(kMakerWebAddress);
    m_pWebLink->SetLink(web, web);
    m_pEmailLink->SetLink(GetSupportMailLink(), QString::fromUtf8(kSupportEmail));

    auto* links = new QGridLayout;
    links->setHorizontalSpacing(8);
    links->addWidget(new QLabel(tr("Web Site:"), this), 0, 0);
    links->addWidget(m_pWebLink, 0, 1);
    links->addWidget(new QLabel(tr("E-mail:"), this), 1, 0);
    links->addWidget(m_pEmailLink, 1, 1);
    links->setColumnStretch(1, 1);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(m_pProductName);
    text->addWidget(version);
    text->addWidget(m_pNotice);
    text->addSpacing(10);
    text->addLayout(links);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(icon);
    body->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setIcon(QIcon()); // plain, as the wizard's buttons
    // OK is the box's one button, so no rejected signal needs connecting; Escape still closes the
    // dialog through QDialog itself.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(body);
    layout->addSpacing(12);
    layout->addWidget(buttons);
    // The dialog follows its layout's size hint and cannot be resized, so longer translated texts
    // widen it instead of being cut.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Built with QUrl instead of by joining strings, so that the subject is escaped: the blank after
// "About" leaves as %20. The address is set as the path because a mailto URL has no "//host" part.
QString CAboutDlg::GetSupportMailLink()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromUtf8(kSupportEmail));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       QStringLiteral("About ") + QString::fromUtf8(kProductName));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}
