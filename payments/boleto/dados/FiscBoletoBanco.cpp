#include "payments/boleto/dados/FiscBoletoBanco.h"

#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "payments/boleto/BoletoPdf.h"
#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/ErrosBoleto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QSqlQuery>

using namespace boleto;

namespace {

QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString letrasEDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 0x80) r += c.toUpper();
    return r;
}

} // namespace

TFiscBoletoBanco::TFiscBoletoBanco(std::unique_ptr<TBancoBoleto> banco, TBeneficiarioBoleto beneficiario, TLayoutCnab layout)
    : m_banco(std::move(banco)), m_beneficiario(std::move(beneficiario)), m_layout(layout)
{
    if (m_banco) m_nomeBanco = m_banco->Nome();
}

TFiscBoletoBanco::TFiscBoletoBanco() : m_layout(TLayoutCnab::Cnab240) {}

void TFiscBoletoBanco::Configurar(const QString& nomeBanco, TBeneficiarioBoleto beneficiario, TLayoutCnab layout)
{
    m_banco = TRegistroBancos::Criar(nomeBanco);
    m_nomeBanco = nomeBanco;
    m_beneficiario = std::move(beneficiario);
    m_layout = layout;
}

const TBancoBoleto& TFiscBoletoBanco::Banco() const
{
    if (!m_banco) throw EDados(QStringLiteral("Banco da cobrança não configurado."));
    return *m_banco;
}

void TFiscBoletoBanco::Logar(const QString& linha) const
{
    if (PastaLog.trimmed().isEmpty()) return;
    if (!QDir().mkpath(PastaLog)) return;
    QFile f(QDir(PastaLog).filePath(ArquivoLog));
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")) + QStringLiteral(" - ") +
             SemSegredos(linha, {WebService.ClientSecret}) + QLatin1Char('\n'))
                .toUtf8());
}

QList<TRetornoRegistro> TFiscBoletoBanco::EnviarBoleto()
{
    if (!m_banco || ListadeBoletos.isEmpty()) return {};
    TRegistroOnline registro(WebService, TAdaptadorAPI::DoBanco(m_nomeBanco),
                             [this](const QString& l) { Logar(l); });
    QList<TTituloCobranca> lista;
    try {
        lista = titulos();
    } catch (const EBoleto& e) {
        Logar(QStringLiteral("ERRO ") + e.Message());
        return {};
    }
    QList<TRetornoRegistro> r;
    for (const TRespostaAPI& a : registro.Registrar(*m_banco, m_beneficiario, lista)) {
        TRetornoRegistro x;
        x.CodRetorno = a.Codigo;
        x.MsgRetorno = a.Mensagem;
        x.HTTPResultCode = a.HttpStatus;
        x.JSON = a.Json;
        x.PixCopiaCola = a.PixCopiaCola;
        for (const TRejeicaoAPI& j : a.Rejeicoes) {
            TRejeicaoBoleto rj;
            rj.Codigo = j.Codigo;
            rj.Mensagem = j.Mensagem;
            rj.Ocorrencia = j.Ocorrencia;
            x.Rejeicoes << rj;
        }
        x.IDBoleto.CodBarras = a.CodigoBarras;
        x.IDBoleto.LinhaDig = a.LinhaDigitavel;
        x.IDBoleto.NossoNum = a.NossoNumero;
        x.IDBoleto.URL = a.Url;
        r << x;
    }
    return r;
}

std::unique_ptr<TFiscBoletoBanco> TFiscBoletoBanco::DaConfiguracao(TDados& dados)
{
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT C.TIPOCOBRANCA, C.CNAB, C.AGENCIA, C.AGENCIAD, C.CONTA, C.CONTADIG, C.CODCEDENTE, "
                       "C.CONVENIO, C.CARTEIRA, C.MODALIDADE, E.RAZAO, E.CNPJ, E.ENDERECO, E.NUMERO, E.BAIRRO, "
                       "E.CIDADE, E.UF, E.CEP FROM CBR_CONFIG C LEFT JOIN EMPRESA E ON E.CODIGO = C.ID_EMPRESA "
                       "WHERE C.ID_EMPRESA = ?"),
        {dados.idEmpresa});
    if (!q.next()) return nullptr;
    const TEntradaBanco* e = TRegistroBancos::Entrada(txt(q.value(0)));
    if (!e || !e->Disponivel) return nullptr;
    TBeneficiarioBoleto b;
    b.Agencia = txt(q.value(2));
    b.AgenciaDigito = txt(q.value(3));
    b.Conta = txt(q.value(4));
    b.ContaDigito = txt(q.value(5));
    b.CodigoCedente = txt(q.value(6));
    b.Convenio = txt(q.value(7));
    b.Carteira = txt(q.value(8));
    b.Modalidade = txt(q.value(9));
    b.Nome = txt(q.value(10));
    b.CNPJCPF = letrasEDigitos(txt(q.value(11)));
    b.Logradouro = txt(q.value(12)) + (txt(q.value(13)).isEmpty() ? QString() : QStringLiteral(", ") + txt(q.value(13)));
    b.Bairro = txt(q.value(14));
    b.Cidade = txt(q.value(15));
    b.UF = txt(q.value(16));
    b.CEP = txt(q.value(17));
    const TLayoutCnab layout = txt(q.value(1)) == QLatin1String("CNAB 400") ? TLayoutCnab::Cnab400 : TLayoutCnab::Cnab240;
    return std::make_unique<TFiscBoletoBanco>(TRegistroBancos::Criar(e->Nome), b, layout);
}

TTipoCobranca TFiscBoletoBanco::TipoCobranca() const
{
    if (!m_banco) return TTipoCobranca::cobNenhum;
    if (m_nomeBanco == QLatin1String("cobBancoInter")) return TTipoCobranca::cobBancoInter;
    return m_banco->Numero() == 1 ? TTipoCobranca::cobBancoDoBrasil : TTipoCobranca::cobOutro;
}

void TFiscBoletoBanco::LerConfiguracao(const QString& arquivo)
{
    QSettings ini(arquivo, QSettings::IniFormat);
    const QString nome = ini.value(QStringLiteral("Banco/TipoCobranca")).toString().trimmed();
    if (!nome.isEmpty()) {
        const TEntradaBanco* e = TRegistroBancos::Entrada(nome);
        if (e && e->Disponivel) {
            m_banco = TRegistroBancos::Criar(nome);
            m_nomeBanco = nome;
        }
    }
    const auto ler = [&ini](const char* chave, QString& campo) {
        const QString k = QStringLiteral("Cedente/") + QLatin1String(chave);
        if (ini.contains(k)) campo = ini.value(k).toString().trimmed();
    };
    ler("Nome", m_beneficiario.Nome);
    ler("CNPJCPF", m_beneficiario.CNPJCPF);
    ler("Agencia", m_beneficiario.Agencia);
    ler("AgenciaDigito", m_beneficiario.AgenciaDigito);
    ler("Conta", m_beneficiario.Conta);
    ler("ContaDigito", m_beneficiario.ContaDigito);
    ler("CodigoCedente", m_beneficiario.CodigoCedente);
    ler("Convenio", m_beneficiario.Convenio);
    ler("Carteira", m_beneficiario.Carteira);
    ler("Modalidade", m_beneficiario.Modalidade);
    m_beneficiario.CNPJCPF = letrasEDigitos(m_beneficiario.CNPJCPF);
}

TTituloCobranca TFiscBoletoBanco::Converter(const TTituloBoleto& t) const
{
    TTituloCobranca c;
    c.NumeroDocumento = t.NumeroDocumento;
    c.SeuNumero = t.SeuNumero;
    c.Emissao = t.DataDocumento;
    c.Vencimento = t.Vencimento;
    c.Valor = t.ValorDocumento;
    c.Especie = t.EspecieDoc.trimmed().isEmpty() ? QStringLiteral("DM") : t.EspecieDoc.trimmed();
    c.Aceite = t.Aceite == TAceiteTitulo::atSim;
    switch (t.CodigoMoraJuros) {
    case TCodigoMoraJuros::cjValorDia: c.Juros = TJurosCobranca::ValorDia; break;
    case TCodigoMoraJuros::cjTaxaMensal: c.Juros = TJurosCobranca::TaxaMensal; break;
    case TCodigoMoraJuros::cjIsento: c.Juros = TJurosCobranca::Isento; break;
    }
    c.ValorJuros = t.ValorMoraJuros;
    c.DataJuros = t.DataMoraJuros;
    c.PercentualMulta = t.PercentualMulta;
    c.Desconto = t.ValorDesconto;
    c.DataDesconto = t.DataDesconto;
    c.Abatimento = t.ValorAbatimento;
    if (t.DataProtesto.isValid() && t.Vencimento.isValid() && t.Vencimento < t.DataProtesto)
        c.DiasProtesto = int(t.Vencimento.daysTo(t.DataProtesto));
    c.Pagador = {t.Sacado.NomeSacado, t.Sacado.CNPJCPF, t.Sacado.Logradouro, t.Sacado.Numero, t.Sacado.Complemento,
                 t.Sacado.Bairro,     t.Sacado.Cidade,  t.Sacado.UF,         t.Sacado.CEP};
    for (const QString& i : {t.Instrucao1, t.Instrucao2})
        for (const QString& l : i.split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty()) c.Instrucoes << l.trimmed();
    c.LocalPagamento = t.LocalPagamento;
    // The nosso número a title carries is either the sequential it is built from, or the bank's
    // full number already made from the document number (MontarNossoNumero).
    c.NossoNumero = t.NossoNumero.trimmed().isEmpty() ? t.NumeroDocumento : t.NossoNumero;
    if (!t.NossoNumero.trimmed().isEmpty()) {
        TTituloCobranca pelaNumeracao = c;
        pelaNumeracao.NossoNumero = t.NumeroDocumento;
        try {
            if (m_banco && SoDigitos(m_banco->NossoNumero(m_beneficiario, pelaNumeracao)) == SoDigitos(t.NossoNumero))
                c.NossoNumero = t.NumeroDocumento;
        } catch (const EBoleto&) {
            // The document number is no sequential of this bank: the title's own number holds.
            c.NossoNumero = t.NossoNumero;
        }
    }
    return c;
}

QList<TTituloCobranca> TFiscBoletoBanco::titulos() const
{
    QList<TTituloCobranca> r;
    for (const TTituloBoleto& t : ListadeBoletos) r << Converter(t);
    return r;
}

QString TFiscBoletoBanco::MontarCodigoBarras(const TTituloBoleto& titulo)
{
    const TTituloCobranca t = Converter(titulo);
    const TBancoBoleto& banco = Banco();
    try {
        return boleto::MontarCodigoBarras(banco.Numero(), t.Vencimento, t.Valor, banco.CampoLivre(m_beneficiario, t));
    } catch (const EBoleto& e) {
        throw EDados(e.Message().startsWith(t.Nome()) ? e.Message() : t.Nome() + QStringLiteral(": ") + e.Message());
    }
}

QString TFiscBoletoBanco::MontarNossoNumero(const TTituloBoleto& titulo)
{
    const TBancoBoleto& banco = Banco();
    try {
        return banco.NossoNumero(m_beneficiario, Converter(titulo));
    } catch (const EBoleto& e) {
        throw EDados(e.Message());
    }
}

void TFiscBoletoBanco::GerarPDF(const QString& arquivo)
{
    try {
        TOpcoesPdfBoleto op;
        op.SoftwareHouse = SoftwareHouse;
        op.Layout = ListadeBoletos.isEmpty() ? Layout : ListadeBoletos.first().Layout;
        GerarPdfBoletos(arquivo, Banco(), m_beneficiario, titulos(), op);
    } catch (const EBoleto& e) {
        throw EDados(e.Message());
    }
}

void TFiscBoletoBanco::Imprimir()
{
    if (AoImprimir) {
        AoImprimir(*this);
        return;
    }
    const TBancoBoleto& banco = Banco();
    if (QPrinterInfo::defaultPrinter().isNull()) throw EDados(QStringLiteral("Impressora não encontrada para os boletos."));
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setFullPage(true);
    try {
        TOpcoesPdfBoleto op;
        op.SoftwareHouse = SoftwareHouse;
        DesenharBoletos(impressora, banco, m_beneficiario, titulos(), op);
    } catch (const EBoleto& e) {
        throw EDados(e.Message());
    }
}

QByteArray TFiscBoletoBanco::GerarRemessa(int sequenciaArquivo, const QDateTime& geracao) const
{
    return boleto::GerarRemessa(m_layout, Banco(), m_beneficiario, titulos(), sequenciaArquivo, geracao);
}

TRetornoArquivo TFiscBoletoBanco::LerRetorno(const QByteArray& conteudo) const
{
    return boleto::LerRetorno(conteudo, Banco());
}

std::unique_ptr<TFiscBoleto> CriarFiscBoleto(TDados& dados)
{
    if (auto real = TFiscBoletoBanco::DaConfiguracao(dados)) return real;
    return std::make_unique<TFiscBoletoSubstituto>();
}
