#include "backoffice/comum/telas/ComponentesTela.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

QPushButton* BotaoTela(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit* CampoTela(const char* nome, QWidget* pai, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0) e->setMaxLength(tamanho);
    return e;
}

void Maiusculas(QLineEdit* campo)
{
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& t) {
        if (t == t.toUpper()) return;
        const int pos = campo->cursorPosition();
        campo->setText(t.toUpper());
        campo->setCursorPosition(pos);
    });
}

QLineEdit* CampoDataTela(const char* nome, QWidget* pai)
{
    QLineEdit* e = CampoTela(nome, pai);
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setMaximumWidth(100);
    return e;
}

QTableWidget* GradeLista(const char* nome, int colunas, QWidget* pai)
{
    auto* g = new QTableWidget(0, colunas, pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    return g;
}

void TitulosGrade(QTableWidget* grade, const QStringList& titulos, int escolhida)
{
    grade->setHorizontalHeaderLabels(titulos);
    for (int i = 0; i < titulos.size() && i < grade->columnCount(); ++i) {
        QTableWidgetItem* item = grade->horizontalHeaderItem(i);
        QFont f = item->font();
        f.setBold(i == escolhida);
        item->setFont(f);
    }
}

void PreencherGrade(QTableWidget* grade, const QVector<QStringList>& linhas, const QVector<int>& direita, int atual)
{
    grade->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i)
        for (int c = 0; c < linhas[i].size() && c < grade->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(linhas[i][c]);
            if (direita.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade->setItem(i, c, item);
        }
    if (atual >= 0 && atual < grade->rowCount()) grade->setCurrentCell(atual, 0);
}
