/*
 * Lists the products of a sale whose fiscal stock is too low and offers to correct them in one
 * step. Instalar registers an adapter as the TDialogoEstoqueFiscal service, so callers can ask for
 * the dialog without knowing this window class. Mostrar builds the window, which loads its rows in
 * the constructor, shows it only if there are rows, and returns true only when the correction went
 * through.
 */
#include "pos/checkout/telas/FrmEstoqueFiscal.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Uses a comma as the decimal mark; the number of decimals is a parameter because quantities show
// three and money two.
QString mostra(Currency c, int casas = 2)
{
    return c.toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

class TDialogoEstoqueFiscalTela : public TDialogoEstoqueFiscal
{
public:
    bool Mostrar(TDados& dados, int venda, QWidget* janela) override
    {
        TfrmEstoque_FI_Insuficiente f(dados, venda, janela);
        // With nothing lacking no window appears. The false returned is the same as for a list
        // closed without correcting, so the caller cannot tell the two apart by it.
        if (f.Itens() == 0) return false;
        ServicoJanelas::Atual().Exibir(f);
        return f.Corrigiu();
    }
};

} // namespace

void TfrmEstoque_FI_Insuficiente::Instalar()
{
    // The service holder takes ownership of the adapter, which has no state of its own and builds
    // a fresh window for each call.
    TServico<TDialogoEstoqueFiscal>::Instalar(std::make_unique<TDialogoEstoqueFiscalTela>());
}

TfrmEstoque_FI_Insuficiente::TfrmEstoque_FI_Insuficiente(TDados& dados, int venda, QWidget* parent)
    : QDialog(parent), FEstoque(dados, venda)
{
    setObjectName(QStringLiteral("frmEstoque_FI_Insuficiente"));
    setWindowTitle(QStringLiteral("Lista de Produtos com Estoque Fiscal Insuficiente"));
    auto* l = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                                        QStringLiteral("Qtd"), QStringLiteral("Qtd.Fiscal"), QStringLiteral("Preço"),
                                        QStringLiteral("Total")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    const auto itens = FEstoque.Itens();
    // Counted once when the window is built; Mostrar relies on it to decide whether to show the
    // window, and a later correction does not change it.
    FItens = int(itens.size());
    DBGrid1->setRowCount(FItens);
    for (int r = 0; r < FItens; ++r) {
        const TItemEstoqueFiscal& i = itens[size_t(r)];
        // The order must match the seven column headings above, since cells are placed by
        // position. A quantity of 1.5 shows as 1,500 and a price of 1.5 as 1,50.
        const QStringList c{QString::number(i.item), QString::number(i.produto), i.descricao,
                            mostra(i.qtd, 3),        mostra(i.qtdFiscal, 3),     mostra(i.preco),
                            mostra(i.total)};
        for (int k = 0; k < c.size(); ++k) DBGrid1->setItem(r, k, new QTableWidgetItem(c[k]));
    }
    l->addWidget(DBGrid1);
    btnCorrigir = new QPushButton(QStringLiteral("F5  Corrigir Produtos"), this);
    btnCorrigir->setObjectName(QStringLiteral("btnCorrigir"));
    btnCorrigir->setAutoDefault(false);
    l->addWidget(btnCorrigir);
    connect(btnCorrigir, &QPushButton::clicked, this, &TfrmEstoque_FI_Insuficiente::btnCorrigirClick);
    resize(720, 360);
}

void TfrmEstoque_FI_Insuficiente::btnCorrigirClick()
{
    // F5 reaches this method without going through the button, so a second press during a
    // correction is stopped by this test.
    if (!btnCorrigir->isEnabled()) return;
    btnCorrigir->setEnabled(false);
    try {
        FEstoque.Corrigir();
        // Set only after Corrigir has returned: if it throws, the flag stays false and Mostrar
        // reports no correction.
        FCorrigiu = true;
        TDialogo::Informar(QStringLiteral("Estoque Fiscal"), TEstoqueFiscalInsuficiente::TextoSucesso());
        btnCorrigir->setEnabled(true);
        accept();
        return;
    } catch (const std::exception& e) {
        // Nothing was changed; the list stays open.
        TDialogo::Erro(QStringLiteral("Estoque Fiscal"), QString::fromUtf8(e.what()));
    }
    btnCorrigir->setEnabled(true);
}

void TfrmEstoque_FI_Insuficiente::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        btnCorrigirClick();
        return;
    }
    QDialog::keyPressEvent(e); // Esc rejects: no change
}
