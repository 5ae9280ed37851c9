#pragma once
// Pieces the sale and the purchase returns share inside TDevolucaoController: the rows of a return
// NF-e before the one writer stores them, and the titles a return abates (receivables of a sale,
// payables of a purchase).
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QString>
#include <QVariant>
#include <exception>
#include <vector>

namespace devolucao {

// 0.005: amounts kept to the cent are never refused for a fraction of one.
inline const Currency kTolerancia = Currency::fromRaw(50);
inline const QString kModulo = QStringLiteral("Devolucao");
inline const QString kTextoExDevSaldo =
    QStringLiteral("Quantidade devolvida maior que a quantidade de origem (venda/compra)!");

inline QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

inline Currency dinheiro(const QVariant& v)
{
    return Currency::fromVariant(v);
}

inline QVariant chaveOuNulo(int v)
{
    return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}

// The text of a failure as the operator reads it: the guard trigger's exception by its own text.
inline QString textoDaFalha(const std::exception& e)
{
    const auto* f = dynamic_cast<const EFiscException*>(&e);
    const QString t = f ? f->Message() : QString::fromUtf8(e.what());
    if (t.contains(QLatin1String("EX_DEV_SALDO"))) return kTextoExDevSaldo;
    return t;
}

inline QString mensagemTransacaoAberta()
{
    return QStringLiteral(
        "Ja existe transacao ativa na conexao; feche a operacao pendente antes de finalizar a devolucao.");
}

} // namespace devolucao

// One item of a return NF-e before it is written.
struct TItemNFeDevolucao
{
    int produto = 0;
    int itemVenda = 0;
    Currency qtd, preco, total;
    Currency desconto, outros, frete, seguro, baseIcms, valorIcms, baseSt, valorSt, bcStRet, icmsStRet, basePis,
        valorPis, baseCofins, valorCofins, baseIpi, valorIpi, vfcp;
    Currency aliqIcms, aliqPis, aliqCofins, aliqIpi;
    QString cst, csosn, cstPis, cstCofins, cstIpi, cest, ncm, unidade, codBarra, cfop, descricao;
    int grade = 0, lote = 0, itemRef = 0;
    QString chaveRef;
    QString infAdicionais;
};

// The company's NF-e settings a return NF-e needs (series "1" when none).
struct TEmpresaNFeDevolucao
{
    QString uf, serie;
    int inicial = 0;
    int crt = 0;
};

// One return NF-e: the issuing company, the other party (customer or supplier), the movement ("E"
// for goods coming back from a customer, "S" for goods going back to a supplier), the salesperson
// (1 when none), the taxpayer's observation, the referenced key (empty when none) and the items.
struct TPedidoNFeDevolucao
{
    TEmpresaNFeDevolucao empresaNFe;
    int empresa = 0;
    int pessoa = 0;
    int vendedor = 0;
    QString movimento;
    QString observacao;
    QString chaveReferenciada;
    std::vector<TItemNFeDevolucao> itens;
};

// The titles a return abates: the table, its paid column, the column of the origin document, the
// history marks of the abatement and of its reversal, and the trace's ORIGEM.
struct TTitulosDevolucao
{
    const char* tabela;
    const char* pago;
    const char* origem;
    const char* marca;
    const char* marcaEstorno;
    const char* rastro;

    static const TTitulosDevolucao Receber; // a sale's CRECEBER
    static const TTitulosDevolucao Pagar;   // a purchase's CPAGAR
};
