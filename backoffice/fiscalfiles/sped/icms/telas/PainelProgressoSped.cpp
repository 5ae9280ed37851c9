/*
 * Builds and drives the progress page of a run: title, current step, bar and log stacked in one
 * vertical layout. Iniciar resets the page and sets the bar's scale, Passo reports against that
 * scale, and Finalizar fills it. The child widgets are owned by the page through Qt's parent link,
 * so nothing is deleted by hand.
 */
#include "backoffice/fiscalfiles/sped/icms/telas/PainelProgressoSped.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QVBoxLayout>

TPainelProgressoSped::TPainelProgressoSped(const QString& titulo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("pnlProgresso"));
    auto* prog = new QVBoxLayout(this);
    auto* rotulo = new QLabel(titulo, this);
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
    prog->addWidget(rotulo);
    lblPasso = new QLabel(QStringLiteral("Iniciando..."), this);
    lblPasso->setObjectName(QStringLiteral("lblPasso"));
    prog->addWidget(lblPasso);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    prog->addWidget(pbProgresso);
    memoLog = new QPlainTextEdit(this);
    memoLog->setObjectName(QStringLiteral("memoLog"));
    memoLog->setReadOnly(true);
    memoLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Stretch 1 hands the spare height to the log, so the labels and the bar keep theirs.
    prog->addWidget(memoLog, 1);
}

void TPainelProgressoSped::Iniciar(int total)
{
    memoLog->clear();
    lblPasso->setText(QStringLiteral("Iniciando..."));
    // Passo's values count against this total; with 0 Qt shows a busy bar.
    pbProgresso->setRange(0, total);
    pbProgresso->setValue(0);
}

void TPainelProgressoSped::Passo(const QString& texto, int passo, const QString& linha)
{
    lblPasso->setText(texto);
    pbProgresso->setValue(passo);
    memoLog->appendPlainText(linha);
    memoLog->verticalScrollBar()->setValue(memoLog->verticalScrollBar()->maximum());
}

void TPainelProgressoSped::Finalizar()
{
    pbProgresso->setValue(pbProgresso->maximum());
    lblPasso->setText(QStringLiteral("Concluído."));
}
