/*
 * Issues the papers of one instalment plan after its receivables are stored. Control starts in
 * Emitir, which may run the boleto branch, the booklet branch, both or neither. Each branch reads
 * the receivables again from CRECEBER by sale, option and method and passes on just their codes,
 * so the rows must exist before Emitir is called. Boletos go to whatever factory TServico holds;
 * the booklet goes to the report preview.
 */
#include "pos/checkout/DocumentosParcelas.h"

#include "common/base/ServicoDialogo.h"
#include "backoffice/finance/boleto/DtmCBR.h"
#include "backoffice/finance/receber/DocumentosReceber.h"
#include "common/dados/Dados.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "pos/documentos/LayoutsVenda.h"

#include <QSqlQuery>

namespace {

QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The boleto data module of the run.
class TCobrancaDtmCBR : public TCobrancaBoleto
{
public:
    explicit TCobrancaDtmCBR(TDados& dados) : m_dados(dados) {}
    // The module is looked up at the call and not kept, so this object holds nothing but the
    // reference to dados, which must outlive it.
    void EmitirBoletos(const QList<int>& receber) override { TdtmCBR::Atual(m_dados).EmitirBoletos(receber); }

private:
    TDados& m_dados;
};

} // namespace

std::unique_ptr<TCobrancaBoleto> TFabricaCobrancaBoleto::Criar(TDados& dados)
{
    return std::make_unique<TCobrancaDtmCBR>(dados);
}

TDocumentosParcelas::TDocumentosParcelas(TDados& dados, const TPedidoParcelas& pedido)
    : m_dados(dados), m_pedido(pedido)
{}

void TDocumentosParcelas::Emitir(const TRespostaParcelas& resposta)
{
    if (resposta.boleto) Boletos();
    if (resposta.carne != TRespostaParcelas::TCarne::Nenhum) Carne(resposta.carne == TRespostaParcelas::TCarne::Bobina);
}

QList<TTituloReceber> TDocumentosParcelas::Titulos() const
{
    QList<TTituloReceber> r;
    // The outer join keeps a receivable whose customer row is gone; its payer fields then come out
    // empty.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT C.CODIGO, C.FKCLIENTE, C.DOC, C.NBOLETO, C.DATA, C.DTVENCIMENTO, C.VALOR, P.RAZAO, P.CNPJ, "
            "P.ENDERECO, P.NUMERO, P.BAIRRO, P.MUNICIPIO, P.UF, P.CEP, P.COMPLEMENTO, P.EMAIL1 FROM CRECEBER C "
            "LEFT JOIN PESSOA P ON P.CODIGO = C.FKCLIENTE WHERE C.FK_VENDA = ? AND C.CARTAO = ? "
            "AND C.FPG_VENDA = ? ORDER BY C.CODIGO"),
        {m_pedido.venda, m_pedido.opcao, m_pedido.forma});
    while (q.next()) {
        TTituloReceber t;
        t.codigo = q.value(0).toInt();
        t.cliente = q.value(1).toInt();
        t.documento = txt(q.value(2));
        t.nboleto = q.value(3).toInt();
        t.emissao = q.value(4).toDate();
        t.vencimento = q.value(5).toDate();
        t.valor = Currency::fromVariant(q.value(6));
        QString* campos[] = {&t.razao,     &t.cnpj, &t.endereco, &t.numero,      &t.bairro,
                             &t.municipio, &t.uf,   &t.cep,      &t.complemento, &t.email};
        // Column 7 is RAZAO and column 16 is EMAIL1, so the pointer list above must keep the order
        // of the SELECT.
        for (int i = 0; i < 10; ++i) *campos[i] = txt(q.value(7 + i));
        r << t;
    }
    return r;
}

void TDocumentosParcelas::Boletos()
{
    const QList<TTituloReceber> titulos = Titulos();
    if (titulos.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Não existem contas a serem baixadas"));
        return;
    }
    QList<int> codigos;
    for (const TTituloReceber& t : titulos) codigos << t.codigo;
    // The created object is a temporary that lives until this statement ends, so it still exists
    // while EmitirBoletos runs.
    TServico<TFabricaCobrancaBoleto>::Atual().Criar(m_dados)->EmitirBoletos(codigos);
}

// When nothing matches, an empty code list is passed on, without the warning that Boletos shows.
TDadosCarne TDocumentosParcelas::DadosCarne() const
{
    QList<int> codigos;
    for (const TTituloReceber& t : Titulos()) codigos << t.codigo;
    return TDocumentosReceber(m_dados).DadosCarne(codigos);
}

void TDocumentosParcelas::Carne(bool bobina)
{
    TRelatorioCarne r(DadosCarne(), bobina);
    TRLOpcoesImpressao opcoes;
    opcoes.TituloVisualizacao = QStringLiteral("Carnê");
    TRLFiltroPDF pdf;
    pdf.Info.Titulo = QStringLiteral("Carnê da venda ") + QString::number(m_pedido.venda);
    TRLDestino::Atual().Visualizar(r.Preparar(), opcoes, &pdf);
}
