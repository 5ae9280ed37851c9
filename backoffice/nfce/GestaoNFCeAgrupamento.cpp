// F9: quotes and orders gathered into one saved receipt, and the refresh of a receipt's items
// from the product registration.
#include "backoffice/nfce/GestaoNFCe.h"

#include "backoffice/nfce/GestaoNFCeInterno.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/registro/LinhasNFCe.h"

#include <vector>

using namespace uGestaoNFCe;

namespace {

const QString kTituloAgrupar = QStringLiteral("Agrupar");

// A line of a listed document as the receipt takes it.
struct TLinhaDocumento
{
    int produto = 0;
    Currency qtd, preco, valor, desconto, outros;
};

QSqlRecord produto(QSqlDatabase db, int codigo)
{
    return Primeira(db,
                    QStringLiteral("SELECT CODIGO, DESCRICAO, UNIDADE, TIPO, CSTICMS, CFOP, CSOSN, ALIQ_ICM, CSTS, "
                                   "CEST, ALIQ_PIS, ALIQ_COF, NCM, CODBARRA FROM PRODUTO WHERE CODIGO = ?"),
                    {codigo});
}

QSqlRecord ibpt(QSqlDatabase db, const QString& ncm)
{
    if (ncm.trimmed().isEmpty()) return {};
    return Primeira(db,
                    QStringLiteral("SELECT FIRST 1 MUNICIPAL, ESTADUAL, NACIONALFEDERAL, IMPORTADOSFEDERAL FROM IBPT "
                                   "WHERE CODIGO = ? ORDER BY COALESCE(EX, '')"),
                    {ncm.trimmed()});
}

// The taxes of an item on its base: ICMS at the product's rate (none for a simple-regime import),
// PIS and COFINS on the base, the approximate burden of the NCM by the goods' origin.
struct TImpostosItem
{
    uLinhasNFCe::TICMSLinha icms;
    uLinhasNFCe::TPisCofinsLinha pisCofins;
    uLinhasNFCe::TTributosLinha tributos;
};

TImpostosItem impostos(Currency base, const QSqlRecord& prod, const QSqlRecord& aliquotas, bool semIcms)
{
    using uNumeroTextoNFCe::LerDecimal;
    TImpostosItem r;
    r.icms = uLinhasNFCe::ICMSLinha(base, Dinheiro(prod, "ALIQ_ICM"), Currency(), semIcms);
    r.pisCofins = uLinhasNFCe::PisCofinsLinha(base, Currency(), Dinheiro(prod, "ALIQ_PIS"), Dinheiro(prod, "ALIQ_COF"));
    uLinhasNFCe::TAliquotasIBPT a;
    a.municipal = LerDecimal(Texto(aliquotas, "MUNICIPAL"), Currency());
    a.estadual = LerDecimal(Texto(aliquotas, "ESTADUAL"), Currency());
    a.nacional = LerDecimal(Texto(aliquotas, "NACIONALFEDERAL"), Currency());
    a.importados = LerDecimal(Texto(aliquotas, "IMPORTADOSFEDERAL"), Currency());
    r.tributos = uLinhasNFCe::TributosLinha(base, a, Texto(prod, "CSTICMS"));
    return r;
}

// The columns an item takes from its product, and its taxes, in the order of the statements below.
QVariantList colunasDoProduto(const QSqlRecord& prod)
{
    return {Texto(prod, "CODBARRA").left(14), Texto(prod, "NCM").left(10), Texto(prod, "CFOP").left(4),
            Texto(prod, "CSTICMS").left(3),   Texto(prod, "CSTS").left(2), Texto(prod, "CSTS").left(2),
            Texto(prod, "CSOSN").left(4),     Texto(prod, "CEST").left(8), Texto(prod, "TIPO").left(1)};
}

QVariantList colunasDosImpostos(const TImpostosItem& i)
{
    return {i.icms.aliquota.toVariant(),        i.icms.base.toVariant(),
            i.icms.valor.toVariant(),           i.pisCofins.aliqCofins.toVariant(),
            i.pisCofins.baseCofins.toVariant(), i.pisCofins.valorCofins.toVariant(),
            i.pisCofins.aliqPis.toVariant(),    i.pisCofins.basePis.toVariant(),
            i.pisCofins.valorPis.toVariant(),   i.tributos.municipal.toVariant(),
            i.tributos.estadual.toVariant(),    i.tributos.federal.toVariant(),
            i.tributos.importados.toVariant()};
}

QString mensagemSemIbpt(const QSqlRecord& prod)
{
    return QStringLiteral("NCM do produto ") + Texto(prod, "CODIGO") + QLatin1Char('-') + Texto(prod, "DESCRICAO") +
           QLatin1Char('\r') + QStringLiteral("Não foi encontrado!");
}

std::vector<TLinhaDocumento> linhasDoDocumento(QSqlDatabase db, const TDocumentoNFCe& doc)
{
    std::vector<TLinhaDocumento> r;
    const bool pedido = doc.Tipo == QLatin1String("PEDIDO");
    QSqlQuery q = Executa(
        db,
        pedido ? QStringLiteral("SELECT ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO FROM VENDAS_DETALHE "
                                "WHERE FKVENDA = ? ORDER BY ITEM, CODIGO")
               : QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO, TOTAL, DESCONTO, 0 FROM ORCAMENTO_ITEM "
                                "WHERE FK_ORCAMENTO = ? ORDER BY ITEM, CODIGO"),
        {doc.Numero});
    while (q.next()) {
        TLinhaDocumento l;
        l.produto = Inteiro(q.value(0));
        l.qtd = Dinheiro(q.value(1));
        l.preco = Dinheiro(q.value(2));
        l.valor = Dinheiro(q.value(3));
        l.desconto = Dinheiro(q.value(4));
        l.outros = Dinheiro(q.value(5));
        r.push_back(l);
    }
    return r;
}

} // namespace

void TGestaoNFCe::btnLoteClick()
{
    if (!m_editar) return;
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados.Conexao(), QStringLiteral("DELETE FROM NFCE_DOCUMENTOS WHERE ID_USUARIO = ?"), {m_dados.idUsuario});
    t.Confirma();
}

QVector<TDocumentoNFCe> TGestaoNFCe::Documentos() const
{
    QVector<TDocumentoNFCe> r;
    QSqlQuery q = Executa(m_dados.Conexao(),
                          QStringLiteral("SELECT CODIGO, TIPO, NUMERO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL FROM "
                                         "NFCE_DOCUMENTOS WHERE ID_USUARIO = ? ORDER BY CODIGO"),
                          {m_dados.idUsuario});
    while (q.next()) {
        const QSqlRecord rec = q.record();
        TDocumentoNFCe d;
        d.Codigo = Inteiro(rec, "CODIGO");
        d.Tipo = Texto(rec, "TIPO");
        d.Numero = Inteiro(rec, "NUMERO");
        d.Subtotal = Dinheiro(rec, "SUBTOTAL");
        d.Desconto = Dinheiro(rec, "DESCONTO");
        d.Acrescimo = Dinheiro(rec, "ACRESCIMO");
        d.Total = Dinheiro(rec, "TOTAL");
        r.push_back(d);
    }
    return r;
}

namespace {

void adicionar(TDados& d, const QString& tipo, int numero, Currency subtotal, Currency desconto, Currency acrescimo,
               Currency total)
{
    QSqlDatabase db = d.Conexao();
    // The same document once in the user's list.
    if (Executa(
            db,
            QStringLiteral("SELECT FIRST 1 1 FROM NFCE_DOCUMENTOS WHERE ID_USUARIO = ? AND TIPO = ? AND NUMERO = ?"),
            {d.idUsuario, tipo, numero})
            .next())
        return;
    TransacaoDados t(db);
    Executa(db,
            QStringLiteral("INSERT INTO NFCE_DOCUMENTOS (CODIGO, TIPO, NUMERO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
                           "ID_USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {ChaveNova(d, QStringLiteral("NFCE_DOCUMENTOS")), tipo, numero, subtotal.toVariant(), desconto.toVariant(),
             acrescimo.toVariant(), total.toVariant(), d.idUsuario});
    t.Confirma();
}

} // namespace

void TGestaoNFCe::AdicionarOrcamento(const QString& numero)
{
    if (!m_editar) return;
    const QSqlRecord o =
        Primeira(m_dados.Conexao(), QStringLiteral("SELECT CODIGO, TOTAL, DESCONTO FROM ORCAMENTO WHERE CODIGO = ?"),
                 {Inteiro(numero)});
    if (o.isEmpty()) throw ENFCeGestao(QStringLiteral("Orçamento não foi localizado!"));
    adicionar(m_dados, QStringLiteral("ORCAMENTO"), Inteiro(o, "CODIGO"), Dinheiro(o, "TOTAL"), Dinheiro(o, "DESCONTO"),
              Currency(), Dinheiro(o, "TOTAL"));
}

void TGestaoNFCe::AdicionarPedido(const QString& numero)
{
    if (!m_editar) return;
    const QSqlRecord v = Primeira(
        m_dados.Conexao(),
        QStringLiteral("SELECT CODIGO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?"),
        {Inteiro(numero)});
    if (v.isEmpty()) throw ENFCeGestao(QStringLiteral("Pedido não foi localizado!"));
    adicionar(m_dados, QStringLiteral("PEDIDO"), Inteiro(v, "CODIGO"), Dinheiro(v, "SUBTOTAL"), Dinheiro(v, "DESCONTO"),
              Dinheiro(v, "ACRESCIMO"), Dinheiro(v, "TOTAL"));
}

void TGestaoNFCe::ExcluirDocumento(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados.Conexao(), QStringLiteral("DELETE FROM NFCE_DOCUMENTOS WHERE CODIGO = ? AND ID_USUARIO = ?"),
            {codigo, m_dados.idUsuario});
    t.Confirma();
}

int TGestaoNFCe::ProximoItem(int cupom) const
{
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT MAX(ITEM) FROM NFCE_DETALHE WHERE FKVENDA = ?"), {cupom});
    return v.isNull() ? 1 : v.toInt() + 1;
}

int TGestaoNFCe::btnTransmitirLoteClick()
{
    if (!m_editar) return 0;
    QSqlDatabase db = m_dados.Conexao();
    const QVector<TDocumentoNFCe> documentos = Documentos();
    if (documentos.isEmpty()) {
        TDialogo::Avisar(kTituloAgrupar, QStringLiteral("Adicione ao menos um orçamento ou pedido."));
        return 0;
    }
    // Every line's product and IBPT row first: a document that cannot be imported takes no number.
    bool temLinha = false;
    for (const TDocumentoNFCe& doc : documentos) {
        for (const TLinhaDocumento& l : linhasDoDocumento(db, doc)) {
            temLinha = true;
            const QSqlRecord p = produto(db, l.produto);
            if (p.isEmpty()) {
                TDialogo::Avisar(kTituloAgrupar,
                                 QStringLiteral("Produto codigo %1 nao esta mais cadastrado.").arg(l.produto));
                return 0;
            }
            if (ibpt(db, Texto(p, "NCM")).isEmpty()) {
                TDialogo::Avisar(kTituloAgrupar, mensagemSemIbpt(p));
                return 0;
            }
        }
    }
    if (!temLinha) {
        TDialogo::Avisar(kTituloAgrupar, QStringLiteral("Os documentos listados não têm itens."));
        return 0;
    }
    if (!m_dados.AbreTerminal() || m_dados.Terminal(QStringLiteral("SERIE")).toString().trimmed().isEmpty()) {
        TDialogo::Avisar(kTituloAgrupar, QStringLiteral("Terminal não cadastrado!"));
        return 0;
    }

    const int cupom = CriarNFCeAgrupada(documentos.first());
    TPontosDeFalha::Passar("agrupamento-cupom-gravado");
    try {
        // The items of every document and the totals: all or none.
        TransacaoDados t(db);
        int item = ProximoItem(cupom);
        for (const TDocumentoNFCe& doc : documentos) InserirItens(cupom, doc, item);
        AtualizarItensNFCe(cupom);
        t.Confirma();
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        Log().RegistrarAlerta(cupom, QStringLiteral("Agrupamento sem itens gravados: ") + erro);
        TDialogo::Erro(kTituloAgrupar, erro);
        return cupom;
    }
    return cupom;
}

int TGestaoNFCe::CriarNFCeAgrupada(const TDocumentoNFCe& atual)
{
    TDados& d = m_dados;
    QSqlDatabase db = d.Conexao();
    const QString serie = d.Terminal(QStringLiteral("SERIE")).toString().trimmed();
    const int inicial = Inteiro(d.Terminal(QStringLiteral("NUMERACAO_INICIAL")), 1);
    const int empresa = d.idEmpresa;
    const QVariant cliente =
        d.Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa});
    const QVariant caixa = d.Valor(QStringLiteral("SELECT ID_CAIXA_GERAL FROM EMPRESA WHERE CODIGO = ?"), {empresa});
    // The number is reserved (and committed) on the counter's own connection; the row follows at once.
    const int numero = d.ProximoNumeroFiscal(QStringLiteral("65"), empresa, serie, inicial, false);
    const int codigo = ChaveNova(d, QStringLiteral("NFCE_MASTER"));
    const QString cnf =
        QStringLiteral("%1").arg(FiscDFeUtil::GerarCodigoDFe(numero, 8), 8, 10, QLatin1Char('0')).right(8);
    const QDate hoje = m_servicos.Agora().date();
    try {
        TransacaoDados t(db);
        Executa(db,
                QStringLiteral(
                    "INSERT INTO NFCE_MASTER (CODIGO, SERIE, NUMERO, CNF, MODELO, SITUACAO, FKEMPRESA, ID_EMITENTE, "
                    "DATA_EMISSAO, DATA_SAIDA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, SUBTOTAL, DINHEIRO, "
                    "OUTROS, DESCONTO, TOTAL, TROCO, TIPO_DESCONTO, FLAG_CONTINGENCIA, TENTATIVAS_TRANSMISSAO) "
                    "VALUES (?, ?, ?, ?, '65', 'G', ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, 0, 0, 0, 0, 'D', 'N', 0)"),
                {codigo, serie, numero, cnf, empresa, empresa, hoje, hoje, cliente, d.idUsuario, caixa,
                 atual.Total.toVariant()});
        t.Confirma();
    } catch (const std::exception& e) {
        Log().RegistrarAlerta(0, QStringLiteral("Numero %1 da serie %2 reservado para um agrupamento sem cupom "
                                                "gravado (%3): inutilize-o.")
                                     .arg(numero)
                                     .arg(serie, QString::fromUtf8(e.what())));
        throw;
    }
    return codigo;
}

void TGestaoNFCe::InserirItens(int cupom, const TDocumentoNFCe& doc, int& item)
{
    QSqlDatabase db = m_dados.Conexao();
    const bool semIcms = [&] {
        const int crt =
            Inteiro(m_dados.Valor(QStringLiteral("SELECT CRT FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa}));
        return crt == 1 || crt == 4;
    }();
    for (const TLinhaDocumento& l : linhasDoDocumento(db, doc)) {
        const QSqlRecord p = produto(db, l.produto);
        if (p.isEmpty())
            throw ENFCeGestao(QStringLiteral("Produto codigo %1 nao esta mais cadastrado.").arg(l.produto));
        const QSqlRecord a = ibpt(db, Texto(p, "NCM"));
        if (a.isEmpty()) throw ENFCeGestao(mensagemSemIbpt(p));
        // The item's own total is its tax base: value less discount plus other charges.
        const Currency total = l.valor - l.desconto + l.outros;
        QVariantList v{ChaveNova(m_dados, QStringLiteral("NFCE_DETALHE")), cupom, l.produto, item};
        v << colunasDoProduto(p);
        v << Texto(p, "UNIDADE").left(3) << l.qtd.toVariant() << l.preco.toVariant() << l.valor.toVariant()
          << l.desconto.toVariant() << l.outros.toVariant() << total.toVariant();
        v << colunasDosImpostos(impostos(total, p, a, semIcms));
        Executa(db,
                QStringLiteral(
                    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, COD_BARRA, NCM, CFOP, CST, CST_PIS, "
                    "CST_COFINS, CSOSN, CEST, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS, TOTAL, "
                    "ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, ALIQ_COFINS_ICMS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS, "
                    "ALIQ_PIS_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, TRIB_MUN, TRIB_EST, TRIB_FED, TRIB_IMP, BASE_ISS, "
                    "ALIQ_ISS, VALOR_ISS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                v);
        TPontosDeFalha::Passar("agrupamento-item-gravado");
        ++item;
    }
}

void TGestaoNFCe::AtualizarItensNFCe(int cupom)
{
    QSqlDatabase db = m_dados.Conexao();
    struct TItem
    {
        int codigo = 0;
        int produto = 0;
        QString unidade;
        Currency total;
    };
    std::vector<TItem> itens;
    {
        QSqlQuery q = Executa(db,
                              QStringLiteral("SELECT CODIGO, ID_PRODUTO, UNIDADE, TOTAL FROM NFCE_DETALHE WHERE "
                                             "FKVENDA = ? ORDER BY ITEM, CODIGO"),
                              {cupom});
        while (q.next())
            itens.push_back(
                {Inteiro(q.value(0)), Inteiro(q.value(1)), q.value(2).toString().trimmed(), Dinheiro(q.value(3))});
    }
    TransacaoDados t(db);
    int n = 1;
    for (const TItem& i : itens) {
        const QSqlRecord p = produto(db, i.produto);
        if (p.isEmpty())
            throw ENFCeGestao(QStringLiteral("Produto codigo %1 nao esta mais cadastrado.").arg(i.produto));
        const QSqlRecord a = ibpt(db, Texto(p, "NCM"));
        if (a.isEmpty())
            throw ENFCeGestao(QStringLiteral("NCM do produto \"%1\" - \"%2\" Não foi encontrado!")
                                  .arg(i.produto)
                                  .arg(Texto(p, "DESCRICAO")));
        QVariantList v{n};
        v << colunasDoProduto(p);
        v << (i.unidade.isEmpty() ? Texto(p, "UNIDADE").left(3) : i.unidade);
        v << colunasDosImpostos(impostos(i.total, p, a, false));
        v << i.codigo;
        Executa(
            db,
            QStringLiteral("UPDATE NFCE_DETALHE SET ITEM = ?, COD_BARRA = ?, NCM = ?, CFOP = ?, CST = ?, "
                           "CST_PIS = ?, CST_COFINS = ?, CSOSN = ?, CEST = ?, TIPO = ?, UNIDADE = ?, ALIQ_ICMS = ?, "
                           "BASE_ICMS = ?, VALOR_ICMS = ?, ALIQ_COFINS_ICMS = ?, BASE_COFINS_ICMS = ?, "
                           "VALOR_COFINS_ICMS = ?, ALIQ_PIS_ICMS = ?, BASE_PIS_ICMS = ?, VALOR_PIS_ICMS = ?, "
                           "TRIB_MUN = ?, TRIB_EST = ?, TRIB_FED = ?, TRIB_IMP = ?, BASE_ISS = 0, ALIQ_ISS = 0, "
                           "VALOR_ISS = 0 WHERE CODIGO = ?"),
            v);
        ++n;
    }
    // The receipt's totals summed again from its items, each sum to the cent.
    const QSqlRecord s =
        Primeira(db,
                 QStringLiteral("SELECT CAST(SUM(VALOR_ITEM) AS VARCHAR(40)), CAST(SUM(VDESCONTO) AS VARCHAR(40)), "
                                "CAST(SUM(OUTROS) AS VARCHAR(40)), CAST(SUM(BASE_ICMS) AS VARCHAR(40)), "
                                "CAST(SUM(VALOR_ICMS) AS VARCHAR(40)), CAST(SUM(BASE_ISS) AS VARCHAR(40)), "
                                "CAST(SUM(VALOR_ISS) AS VARCHAR(40)), CAST(SUM(BASE_PIS_ICMS) AS VARCHAR(40)), "
                                "CAST(SUM(VALOR_PIS_ICMS) AS VARCHAR(40)), CAST(SUM(BASE_COFINS_ICMS) AS VARCHAR(40)), "
                                "CAST(SUM(VALOR_COFINS_ICMS) AS VARCHAR(40)), CAST(SUM(TRIB_MUN) AS VARCHAR(40)), "
                                "CAST(SUM(TRIB_EST) AS VARCHAR(40)), CAST(SUM(TRIB_FED) AS VARCHAR(40)), "
                                "CAST(SUM(TRIB_IMP) AS VARCHAR(40)) FROM NFCE_DETALHE WHERE FKVENDA = ?"),
                 {cupom});
    auto soma = [&](int i) { return Dinheiro(s.value(i)).roundCents(); };
    const Currency subtotal = soma(0), desconto = soma(1), outros = soma(2);
    Executa(db,
            QStringLiteral("UPDATE NFCE_MASTER SET SUBTOTAL = ?, DESCONTO = ?, OUTROS = ?, TOTAL = ?, BASEICMS = ?, "
                           "TOTALICMS = ?, BASEISS = ?, TOTALISS = ?, BASEICMSPIS = ?, TOTALICMSPIS = ?, "
                           "BASEICMSCOF = ?, TOTALICMSCOFINS = ?, TRIB_MUN = ?, TRIB_EST = ?, TRIB_FED = ?, "
                           "TRIB_IMP = ? WHERE CODIGO = ?"),
            {subtotal.toVariant(), desconto.toVariant(), outros.toVariant(),
             (subtotal - desconto + outros).roundCents().toVariant(), soma(3).toVariant(), soma(4).toVariant(),
             soma(5).toVariant(), soma(6).toVariant(), soma(7).toVariant(), soma(8).toVariant(), soma(9).toVariant(),
             soma(10).toVariant(), soma(11).toVariant(), soma(12).toVariant(), soma(13).toVariant(),
             soma(14).toVariant(), cupom});
    t.Confirma();
}
