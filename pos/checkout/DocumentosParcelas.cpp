#include "pos/checkout/DocumentosParcelas.h"

#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Boleto.h"
#include "payments/boleto/dados/FiscBoletoBanco.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"
#include "common/integracao/MailSMTP.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "pos/documentos/LayoutsVenda.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The data module's boleto routines over the boleto component of TdmForte.
class TCobrancaDados : public TCobrancaBoleto
{
public:
    explicit TCobrancaDados(TDados& dados) : m_dados(dados), m_dm(CriarFiscBoleto(dados)) {}

    void ConfigurarBoleta() override { m_dados.CarregarParametrosBoleto(m_dm); }
    void LimparTitulos() override
    {
        m_dados.ZerarListaBoleto(m_dm);
        m_codigos.clear();
    }
    void MontarTituloCREceber(const TTituloReceber& t) override
    {
        QString codigoBarras;
        const QString documento = t.nboleto > 0 ? QString::number(t.nboleto) : t.documento;
        if (m_dados.IncluiBoleto(m_dm, t.cliente, t.vencimento, documento, t.valor, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                 {}, t.emissao, codigoBarras))
            m_codigos << t.codigo;
    }
    bool RegistroOnlineAtivo() override
    {
        return m_dados
                   .Valor(QStringLiteral("SELECT FIRST 1 FORMA_REGISTRO FROM CBR_CONFIG WHERE ID_EMPRESA = ?"),
                          {m_dados.idEmpresa})
                   .toString()
                   .trimmed()
                   .toUpper() == QLatin1String("A");
    }
    bool RegistrarBoletosOnline(const QList<int>& codigos, QString& mensagem) override
    {
        TFiscBoleto& b = m_dm.FiscBoleto();
        if (b.ListadeBoletos.isEmpty()) {
            mensagem = QStringLiteral("Nenhum título na lista para registrar.");
            return false;
        }
        b.OperacaoWeb = TOperacaoWeb::tpInclui;
        const QList<TRetornoRegistro> respostas = b.EnviarBoleto();
        if (respostas.isEmpty()) {
            mensagem = QStringLiteral(
                "O banco não devolveu retorno do registro online. Verifique o arquivo de log em Boleto\\Logs.");
            return false;
        }
        QStringList recusas;
        const QDateTime agora = TAmbiente::Atual().Agora();
        for (int i = 0; i < codigos.size(); ++i) {
            const TRetornoRegistro& r = respostas.value(std::min(i, int(respostas.size()) - 1));
            const bool ok = r.Rejeicoes.isEmpty() && r.HTTPResultCode < 300;
            QString motivo = r.MsgRetorno;
            if (!r.Rejeicoes.isEmpty()) motivo = r.Rejeicoes.first().Mensagem;
            m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET REGISTRO_STATUS = ?, REGISTRO_DATA = ?, "
                                           "REGISTRO_HISTORICO = ? WHERE CODIGO = ?"),
                            {ok ? QStringLiteral("R") : QStringLiteral("E"), agora, motivo.left(200), codigos[i]});
            if (!ok)
                recusas << QStringLiteral("Documento ") +
                               (i < b.ListadeBoletos.size() ? b.ListadeBoletos[i].NumeroDocumento
                                                            : QString::number(codigos[i])) +
                               QStringLiteral(": ") + motivo;
        }
        m_dados.Commit();
        if (recusas.isEmpty()) return true;
        mensagem = QStringLiteral("Falha no registro online de %1 boleto(s):").arg(recusas.size()) + QLatin1Char('\n') +
                   recusas.join(QLatin1Char('\n'));
        return false;
    }
    void Imprimir() override
    {
        QString caminho, erro;
        m_dados.GerarBoleto(m_dm, caminho, erro, true);
        if (!erro.isEmpty()) throw EFechaVenda(erro);
    }
    void EnviarEmal(const QString& email, const QString& nome) override
    {
        QString caminho, erro;
        m_dados.GerarBoleto(m_dm, caminho, erro, false);
        if (!erro.isEmpty()) throw EFechaVenda(erro);
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) throw EFechaVenda(QStringLiteral("Boleto não encontrado: ") + caminho);
        TMailSMTP mail;
        TEmailSMTP::Configurar(mail, m_dados);
        mail.FromName = txt(m_dados.Empresa(QStringLiteral("FANTASIA")));
        mail.AddAddress(email.trimmed(), nome);
        mail.Subject = QStringLiteral("Boleto -") + nome;
        mail.Body = {QStringLiteral("SEGUE EM ANEXO BOLETO DE COBRANÇA")};
        mail.AddAttachment(f.readAll(), QFileInfo(caminho).fileName());
        mail.Send();
    }

private:
    TDados& m_dados;
    TdmForte m_dm;
    QList<int> m_codigos;
};

} // namespace

std::unique_ptr<TCobrancaBoleto> TFabricaCobrancaBoleto::Criar(TDados& dados)
{
    return std::make_unique<TCobrancaDados>(dados);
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
        for (int i = 0; i < 10; ++i) *campos[i] = txt(q.value(7 + i));
        r << t;
    }
    return r;
}

void TDocumentosParcelas::Boletos()
{
    QList<TTituloReceber> titulos = Titulos();
    if (titulos.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Não existem contas a serem baixadas"));
        return;
    }
    for (const TTituloReceber& t : titulos) m_dados.UpdateTipoBoleto(t.codigo);
    std::unique_ptr<TCobrancaBoleto> cobranca = TServico<TFabricaCobrancaBoleto>::Atual().Criar(m_dados);
    cobranca->ConfigurarBoleta();
    cobranca->LimparTitulos();
    titulos = Titulos();
    QList<int> codigos;
    for (const TTituloReceber& t : titulos) {
        cobranca->MontarTituloCREceber(t);
        codigos << t.codigo;
    }
    if (cobranca->RegistroOnlineAtivo()) {
        QString mensagem;
        if (!cobranca->RegistrarBoletosOnline(codigos, mensagem)) {
            TDialogo::Erro(QStringLiteral("Registro Online"), mensagem);
            return;
        }
    }
    cobranca->Imprimir();
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             QStringLiteral("Deseja enviar boleto(s) para o email do cliente?")))
        return;
    const std::optional<QString> email = ServicoDialogo::Atual().PedirTexto(
        QStringLiteral("Email do Cliente"), QStringLiteral("Email:"), titulos.first().email, QString(), QString());
    if (email && !email->trimmed().isEmpty()) cobranca->EnviarEmal(email->trimmed(), titulos.first().razao);
}

TDadosCarne TDocumentosParcelas::DadosCarne() const
{
    TDadosCarne d;
    auto c = [this](const char* coluna) { return txt(m_dados.Empresa(QString::fromLatin1(coluna))); };
    d.empresa.fantasia = c("FANTASIA");
    d.empresa.razao = c("RAZAO");
    d.empresa.cnpj = c("CNPJ");
    d.empresa.fone = c("FONE");
    d.empresa.obsCarne = c("OBS_CARNE");
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT C.DOC, C.DATA, C.DTVENCIMENTO, C.VALOR, C.JUROS, C.DESCONTO, C.VRECEBIDO, C.VL_RESTANTE, "
            "V.NOME, C.HISTORICO, P.RAZAO FROM CRECEBER C LEFT JOIN VENDEDORES V ON V.CODIGO = C.ID_VENDEDOR "
            "LEFT JOIN PESSOA P ON P.CODIGO = C.FKCLIENTE WHERE C.FK_VENDA = ? AND C.CARTAO = ? "
            "AND C.FPG_VENDA = ? ORDER BY C.DTVENCIMENTO, C.CODIGO"),
        {m_pedido.venda, m_pedido.opcao, m_pedido.forma});
    while (q.next()) {
        TParcelaCarne p;
        p.documento = txt(q.value(0));
        p.emissao = q.value(1).toDate();
        p.vencimento = q.value(2).toDate();
        p.valor = Currency::fromVariant(q.value(3));
        p.juros = Currency::fromVariant(q.value(4));
        p.desconto = Currency::fromVariant(q.value(5));
        p.recebido = Currency::fromVariant(q.value(6));
        p.saldo = Currency::fromVariant(q.value(7));
        p.vendedor = txt(q.value(8));
        p.historico = txt(q.value(9));
        d.cliente = txt(q.value(10));
        d.parcelas.push_back(p);
    }
    return d;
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
