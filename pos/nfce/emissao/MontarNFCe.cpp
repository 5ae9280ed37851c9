#include "pos/nfce/emissao/MontarNFCe.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/FiscTimeZone.h"
#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/nfe/rules/BaseIBSCBS.h"
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/emissao/MapeadoresNFCe.h"
#include "pos/sale/Venda.h"

#include <QRegularExpression>

#include <map>
#include <set>

namespace {

using namespace uMapeadoresNFCe;

QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}

// Money read exactly from a column value (numbers, or texts with a comma or a point).
Currency dinheiro(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return Currency::parse(t).value_or(Currency());
    }
    return Currency::fromVariant(v);
}

int inteiro(const QVariant& v, int padrao = 0)
{
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? i : padrao;
}

// One row read, its values found by the column's name (as the select list names it).
class TRegistro
{
public:
    TRegistro() = default;
    TRegistro(const TLinhasLidas& r, std::size_t linha) : m_nomes(r.Nomes()), m_valores(r[linha]) {}
    bool isEmpty() const { return m_valores.isEmpty(); }
    QVariant value(int i) const { return i >= 0 && i < m_valores.size() ? m_valores.at(i) : QVariant(); }
    QVariant value(const QString& nome) const
    {
        qsizetype i = m_nomes.indexOf(nome);
        if (i < 0)
            for (i = 0; i < m_nomes.size() && m_nomes.at(i).compare(nome, Qt::CaseInsensitive) != 0; ++i) {}
        return value(int(i));
    }

private:
    QStringList m_nomes;
    QVariantList m_valores;
};

// Text columns are read without the blanks a CHAR column pads them with.
QString texto(const TRegistro& r, const char* campo)
{
    return r.value(QString::fromLatin1(campo)).toString().trimmed();
}

Currency valor(const TRegistro& r, const char* campo)
{
    return dinheiro(r.value(QString::fromLatin1(campo)));
}

int inteiro(const TRegistro& r, const char* campo, int padrao = 0)
{
    return inteiro(r.value(QString::fromLatin1(campo)), padrao);
}

// The first row of a query, or an empty record. The reads of one build go through the
// connection's prepared statements (TLeituraPreparada): the same statements for every receipt.
TRegistro primeiraLinha(TLeituraPreparada& l, const QString& sql, const QVariantList& p)
{
    const TLinhasLidas r = l.Consultar(sql, p);
    if (r.empty()) return {};
    return TRegistro(r, 0);
}

// Everything the document needs besides the sale: the receipt row and lines with their products,
// the company, the settings, the customer, the technical contact.
struct TLeitura
{
    TCupom cupom;
    TEmpresa empresa;
    TParametros parametros;
    TPessoa pessoa;
    std::vector<TLinha> linhas;
    std::optional<TResponsavelTecnico> responsavel;
    bool vinculacao = false;
};

TCupom lerCupom(const TRegistro& m)
{
    TCupom c;
    c.Codigo = m.value(QStringLiteral("CODIGO")).toInt();
    c.CNF = inteiro(m, "CNF");
    c.CpfNota = texto(m, "CPF_NOTA");
    c.Observacoes = texto(m, "OBSERVACOES");
    c.Subtotal = valor(m, "SUBTOTAL");
    c.Desconto = valor(m, "DESCONTO");
    c.Outros = valor(m, "OUTROS");
    c.Total = valor(m, "TOTAL");
    c.Troco = valor(m, "TROCO");
    c.BaseIcms = valor(m, "BASEICMS");
    c.TotalIcms = valor(m, "TOTALICMS");
    c.TotalPis = valor(m, "TOTALICMSPIS");
    c.TotalCofins = valor(m, "TOTALICMSCOFINS");
    c.TribFed = valor(m, "TRIB_FED");
    c.TribEst = valor(m, "TRIB_EST");
    c.TribMun = valor(m, "TRIB_MUN");
    c.TribImp = valor(m, "TRIB_IMP");
    return c;
}

TEmpresa lerEmpresa(TLeituraPreparada& d, int codigo)
{
    const TRegistro e = primeiraLinha(
        d,
        QStringLiteral("SELECT CNPJ, IE, RAZAO, FANTASIA, IM, CRT, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, ID_CIDADE, "
                       "CIDADE, UF, ID_UF, CEP, FONE, INFORMAR_GTIN, ATIVAR_REFORMA, ALIQ_IBS, ALIQ_CBS, "
                       "RESPONSAVEL_TECNICO, OBSNFCE FROM EMPRESA WHERE CODIGO = ?"),
        {codigo});
    TEmpresa r;
    r.CNPJ = texto(e, "CNPJ");
    r.IE = texto(e, "IE");
    r.Razao = texto(e, "RAZAO");
    r.Fantasia = texto(e, "FANTASIA");
    r.IM = texto(e, "IM");
    r.Crt = inteiro(e, "CRT");
    r.Endereco = texto(e, "ENDERECO");
    r.Numero = texto(e, "NUMERO");
    r.Complemento = texto(e, "COMPLEMENTO");
    r.Bairro = texto(e, "BAIRRO");
    r.IdCidade = inteiro(e, "ID_CIDADE");
    r.Cidade = texto(e, "CIDADE");
    r.UF = texto(e, "UF");
    r.IdUF = inteiro(e, "ID_UF");
    r.CEP = inteiro(e, "CEP");
    r.Fone = texto(e, "FONE");
    r.InformarGtin = texto(e, "INFORMAR_GTIN").toUpper() == QLatin1String("S");
    const QVariant ativar = e.value(QStringLiteral("ATIVAR_REFORMA"));
    r.AtivarReforma = ativar.isNull() ? true : ativar.toBool();
    r.AliqIbs = TMontarNFCe::LerAliquota(e.value(QStringLiteral("ALIQ_IBS"))).value_or(Currency::fromRaw(1000));
    r.AliqCbs =
        TMontarNFCe::LerAliquota(e.value(QStringLiteral("ALIQ_CBS"))).value_or(Currency::fromRaw(9000)).roundTo(4);
    r.ResponsavelTecnico = texto(e, "RESPONSAVEL_TECNICO").toUpper() == QLatin1String("S");
    r.ObsNFCe = texto(e, "OBSNFCE");
    return r;
}

TParametros lerParametros(TLeituraPreparada& d, int empresa)
{
    const TRegistro p = primeiraLinha(
        d, QStringLiteral("SELECT AMBIENTE, TIPO_APLICATIVO, CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
        {empresa});
    const TRegistro t =
        primeiraLinha(d, QStringLiteral("SELECT SERIE, TIPOIMPRESSORA FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                      {TDados::Getcomputer()});
    TParametros r;
    r.Ambiente = inteiro(p, "AMBIENTE");
    r.CFe = texto(p, "TIPO_APLICATIVO").toUpper() == QLatin1String("S");
    r.ClientePadrao = p.value(QStringLiteral("CLIENTE_PADRAO")).toInt();
    r.Serie = inteiro(t, "SERIE");
    r.TipoImpressora = texto(t, "TIPOIMPRESSORA");
    return r;
}

TPessoa lerPessoa(TLeituraPreparada& d, const QVariant& cliente)
{
    const TRegistro p = primeiraLinha(
        d,
        QStringLiteral("SELECT RAZAO, FONE1, CEP, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF FROM PESSOA "
                       "WHERE CODIGO = ?"),
        {cliente});
    TPessoa r;
    r.Razao = texto(p, "RAZAO");
    r.Fone1 = texto(p, "FONE1");
    r.CEP = texto(p, "CEP");
    r.Endereco = texto(p, "ENDERECO");
    r.Numero = texto(p, "NUMERO");
    r.Bairro = texto(p, "BAIRRO");
    r.CodMun = inteiro(p, "CODMUN");
    r.Municipio = texto(p, "MUNICIPIO");
    r.UF = texto(p, "UF");
    return r;
}

// What the document needs of the lines' products, each read once, with the text of their
// measures (the variant suffix of a line without a variant).
struct TProdutoLido
{
    TProduto fiscal;
    QString medidas;
};

std::map<int, TProdutoLido> lerProdutos(TLeituraPreparada& d, const std::set<int>& codigos)
{
    std::map<int, TProdutoLido> r;
    constexpr size_t kPorConsulta = 200;
    std::vector<int> lista(codigos.begin(), codigos.end());
    for (size_t inicio = 0; inicio < lista.size(); inicio += kPorConsulta) {
        const size_t fim = std::min(lista.size(), inicio + kPorConsulta);
        QStringList marcas;
        QVariantList params;
        for (size_t i = inicio; i < fim; ++i) {
            marcas << QStringLiteral("?");
            params << lista[i];
        }
        const TLinhasLidas q = d.Consultar(
            QStringLiteral(
                "SELECT CODIGO, COD_BENEFICIO, ORIGEM, MOTIVO_DESONERACAO, COMBUSTIVEL, ANP, PBIO, GLP, GNN, GNI, "
                "ADREMICMSRET, PESO_LIQ, DESCRICAO, CSTICMS, FATOR_CONV_TRIBUTAVEL, UNIDADE_TRIBUTAVEL, "
                "PERC_DIF_MONO, MEDIDAS FROM PRODUTO WHERE CODIGO IN (%1)")
                .arg(marcas.join(QStringLiteral(", "))),
            params);
        for (std::size_t linha = 0; linha < q.size(); ++linha) {
            const TRegistro p(q, linha);
            TProdutoLido l;
            TProduto& f = l.fiscal;
            f.CodBeneficio = texto(p, "COD_BENEFICIO");
            f.Origem = inteiro(p, "ORIGEM");
            f.MotivoDesoneracao = inteiro(p, "MOTIVO_DESONERACAO", -1);
            f.Combustivel = texto(p, "COMBUSTIVEL");
            f.ANP = inteiro(p, "ANP");
            f.PBio = valor(p, "PBIO");
            f.GLP = valor(p, "GLP");
            f.GNn = valor(p, "GNN");
            f.GNi = valor(p, "GNI");
            f.AdRemIcmsRet = valor(p, "ADREMICMSRET");
            f.PesoLiq = valor(p, "PESO_LIQ");
            f.Descricao = texto(p, "DESCRICAO");
            f.CstIcms = texto(p, "CSTICMS");
            f.FatorConvTributavel = valor(p, "FATOR_CONV_TRIBUTAVEL");
            f.UnidadeTributavel = texto(p, "UNIDADE_TRIBUTAVEL");
            f.PercDifMono = valor(p, "PERC_DIF_MONO");
            l.medidas = texto(p, "MEDIDAS");
            r[p.value(0).toInt()] = l;
        }
    }
    return r;
}

TLinha lerLinha(const TRegistro& it)
{
    TLinha l;
    l.Produto = it.value(QStringLiteral("ID_PRODUTO")).toInt();
    l.Item = it.value(QStringLiteral("ITEM")).toInt();
    l.CodBarra = texto(it, "COD_BARRA");
    l.NCM = texto(it, "NCM");
    l.CFOP = texto(it, "CFOP");
    l.CEST = texto(it, "CEST");
    l.Unidade = texto(it, "UNIDADE");
    l.CST = texto(it, "CST");
    l.CSOSN = texto(it, "CSOSN");
    l.CstPis = texto(it, "CST_PIS");
    l.CstCofins = texto(it, "CST_COFINS");
    l.Descricao = texto(it, "DESCRICAO_PRODUTO");
    l.Qtd = valor(it, "QTD");
    l.Preco = valor(it, "PRECO");
    l.ValorItem = valor(it, "VALOR_ITEM");
    l.Desconto = valor(it, "VDESCONTO");
    l.Outros = valor(it, "OUTROS");
    l.Total = valor(it, "TOTAL");
    l.TribFed = valor(it, "TRIB_FED");
    l.TribEst = valor(it, "TRIB_EST");
    l.TribMun = valor(it, "TRIB_MUN");
    l.TribImp = valor(it, "TRIB_IMP");
    l.BaseIcms = valor(it, "BASE_ICMS");
    l.AliqIcms = valor(it, "ALIQ_ICMS");
    l.ValorIcms = valor(it, "VALOR_ICMS");
    l.BasePis = valor(it, "BASE_PIS_ICMS");
    l.AliqPis = valor(it, "ALIQ_PIS_ICMS");
    l.ValorPis = valor(it, "VALOR_PIS_ICMS");
    l.BaseCofins = valor(it, "BASE_COFINS_ICMS");
    l.AliqCofins = valor(it, "ALIQ_COFINS_ICMS");
    l.ValorCofins = valor(it, "VALOR_COFINS_ICMS");
    return l;
}

// The receipt's lines with what their products, batches and tax classes say.
std::vector<TLinha> lerLinhas(TDados& dados, TLeituraPreparada& d, int cupom, const TEmpresa& emp, bool reforma,
                              bool reducoes)
{
    // With the reform, each line's tax class at today's date comes with the line (the class
    // resolution joined to the lines, one read for all of them).
    const TLinhasLidas itens = d.Consultar(
        QStringLiteral(
            "SELECT D.ID_PRODUTO, D.ITEM, D.COD_BARRA, D.FK_GRADE, D.FK_LOTE, D.NCM, D.CFOP, D.CEST, D.UNIDADE, D.QTD, "
            "D.PRECO, D.VALOR_ITEM, D.VDESCONTO, D.OUTROS, D.TOTAL, D.TRIB_FED, D.TRIB_EST, D.TRIB_MUN, D.TRIB_IMP, "
            "D.CST, D.CSOSN, D.BASE_ICMS, D.ALIQ_ICMS, D.VALOR_ICMS, D.CST_PIS, D.BASE_PIS_ICMS, D.ALIQ_PIS_ICMS, "
            "D.VALOR_PIS_ICMS, D.CST_COFINS, D.BASE_COFINS_ICMS, D.ALIQ_COFINS_ICMS, D.VALOR_COFINS_ICMS, "
            "P.DESCRICAO AS DESCRICAO_PRODUTO") +
            (reforma ? QStringLiteral(", R.R_CCLASSTRIB, R.R_CST, R.R_PREDIBS, R.R_PREDCBS") : QString()) +
            QStringLiteral(" FROM NFCE_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO") +
            (reforma ? QStringLiteral(" LEFT JOIN RESOLVE_CCLASSTRIB(1, D.ID_PRODUTO, CURRENT_DATE, 'NFCe', 0) R ON 1 = 1")
                     : QString()) +
            QStringLiteral(" WHERE D.FKVENDA = ? ORDER BY D.ITEM, D.CODIGO"),
        {cupom});
    std::vector<TLinha> linhas;
    std::vector<std::pair<int, int>> gradeLote;
    std::vector<TRegistro> classes;
    std::set<int> produtos;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        const TRegistro it(itens, i);
        linhas.push_back(lerLinha(it));
        classes.push_back(it);
        gradeLote.emplace_back(it.value(QStringLiteral("FK_GRADE")).toInt(),
                               it.value(QStringLiteral("FK_LOTE")).toInt());
        produtos.insert(linhas.back().Produto);
    }

    const std::map<int, TProdutoLido> lidos = lerProdutos(d, produtos);
    for (size_t i = 0; i < linhas.size(); ++i) {
        TLinha& l = linhas[i];
        const auto [grade, lote] = gradeLote[i];
        const auto produto = lidos.find(l.Produto);
        if (produto != lidos.end()) l.Fiscal = produto->second.fiscal;

        // The variant's size and colour; without a variant, the product's measures.
        if (grade > 0) {
            l.Descricao += dados.SufixoGrade(l.Produto, grade);
        } else if (l.Produto > 0 && produto != lidos.end() && !produto->second.medidas.isEmpty()) {
            l.Descricao += QStringLiteral(" - ") + produto->second.medidas;
        }

        if (lote > 0) {
            const TRegistro r = primeiraLinha(
                d, QStringLiteral("SELECT NUMERO_LOTE, DT_FABRICACAO, DT_VALIDADE FROM ESTOQUE_LOTE WHERE CODIGO = ?"),
                {lote});
            if (!r.isEmpty()) {
                TLote t;
                t.Numero = texto(r, "NUMERO_LOTE");
                if (!r.value(QStringLiteral("DT_FABRICACAO")).isNull())
                    t.Fabricacao = r.value(QStringLiteral("DT_FABRICACAO")).toDate();
                if (!r.value(QStringLiteral("DT_VALIDADE")).isNull())
                    t.Validade = r.value(QStringLiteral("DT_VALIDADE")).toDate();
                l.Lote = t;
            }
        }

        if (!l.Fiscal.CodBeneficio.isEmpty())
            l.AliqIcmsDesoneracao = Currency::fromDouble(dados.BuscaIcms(QString(), emp.UFMaiuscula(), emp.UFMaiuscula()));

        if (reforma) {
            const TRegistro& cl = classes[i];
            l.ClasseTributaria = texto(cl, "R_CCLASSTRIB");
            if (reducoes) {
                l.ReducaoIbs = valor(cl, "R_PREDIBS");
                l.ReducaoCbs = valor(cl, "R_PREDCBS");
            }
            TCSTIBSCBS cst = TCSTIBSCBS::cst000;
            // No code, or no valid one (the empty text is the "no situation" member), is 000.
            if (!FiscDFe::Conversao::TryStrToCSTIBSCBS(texto(cl, "R_CST"), cst) || cst == TCSTIBSCBS::cstNenhum)
                cst = TCSTIBSCBS::cst000;
            l.CstIbsCbs = cst;
            if (cst == TCSTIBSCBS::cst620) {
                // Single-phase fuel: a failure here stops the build, never a silently empty item.
                const QString classe = l.ClasseTributaria.isEmpty() ? QStringLiteral("000001") : l.ClasseTributaria;
                const TRegistro m = primeiraLinha(
                    d,
                    QStringLiteral("SELECT P.QTD_BC_MONO, P.AD_REM_IBS_UF, P.AD_REM_IBS_MUN, P.AD_REM_CBS, "
                                   "(SELECT FIRST 1 O.IND_GMONO_RET FROM CCLASSTRIB_OFICIAL O WHERE O.CCLASSTRIB = ?) "
                                   "AS IND_GMONO_RET FROM PRODUTO P WHERE P.CODIGO = ?"),
                    {classe, l.Produto});
                TMonofasico mono;
                mono.QtdBC = valor(m, "QTD_BC_MONO");
                mono.AdRemIbsUf = valor(m, "AD_REM_IBS_UF");
                mono.AdRemIbsMun = valor(m, "AD_REM_IBS_MUN");
                mono.AdRemCbs = valor(m, "AD_REM_CBS");
                mono.Retido = inteiro(m, "IND_GMONO_RET") == 1;
                l.Monofasico = mono;
            }
        }
    }
    return linhas;
}

std::optional<TResponsavelTecnico> lerResponsavelTecnico(TLeituraPreparada& d)
{
    const TRegistro r = primeiraLinha(d, QStringLiteral("SELECT * FROM RESPONSAVEL_TECNICO ORDER BY CODIGO"), {});
    if (r.isEmpty()) return std::nullopt;
    TResponsavelTecnico t;
    t.CNPJ = texto(r, "CNPJ");
    t.Nome = texto(r, "NOME");
    t.Email = texto(r, "EMAIL");
    t.Telefone = texto(r, "TELEFONE");
    t.IdCSRT = inteiro(r, "IDCSRT");
    return t;
}

// A stored time "greater than 0" (the zero of the older programs' dates is 30 December 1899).
std::optional<QDateTime> instanteGravado(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    const QDateTime t = v.toDateTime();
    if (!t.isValid() || t.date().year() < 1900) return std::nullopt;
    return t;
}

// A date-time of the document ("2026-06-10T10:00:00-03:00") as the shop's wall clock.
std::optional<QDateTime> horaDoDocumento(const QString& texto)
{
    const QDateTime t = QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!t.isValid()) return std::nullopt;
    return t;
}

// The times of the document the row keeps, when it is the row's own (its key): what went out or
// was printed under that key.
struct TDocumentoGravado
{
    std::optional<QDateTime> dhEmi, dhCont;
    QString xJust;
    bool offline = false;
};

TDocumentoGravado documentoGravado(const QString& xml, const QString& chave)
{
    TDocumentoGravado r;
    if (chave.size() != 44 || !xml.contains(QStringLiteral("Id=\"NFe") + chave + QLatin1Char('"'))) return r;
    auto campo = [&](const char* nome) {
        const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(nome)));
        return re.match(xml).captured(1).trimmed();
    };
    r.dhEmi = horaDoDocumento(campo("dhEmi"));
    r.offline = campo("tpEmis") == QLatin1String("9");
    if (r.offline) {
        r.dhCont = horaDoDocumento(campo("dhCont"));
        r.xJust = campo("xJust");
    }
    return r;
}

// One of the row's once-only updates; committed at once. A failure leaves the row as it was.
bool gravarUmaVez(TDados& d, const QString& sql, const QVariantList& p)
{
    try {
        TransacaoDados t(d.Conexao());
        d.Executa(sql, p);
        t.Confirma();
        return true;
    } catch (const std::exception&) {
        IgnorarFalha(QStringLiteral("NFCe"), QStringLiteral("dados da primeira montagem do cupom"));
        return false;
    }
}

bool csosnValido(const QString& c)
{
    static const QStringList validos{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                     QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                                     QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"),
                                     QStringLiteral("900")};
    return validos.contains(c.trimmed());
}

} // namespace

TMontarNFCe::TMontarNFCe(TDados& dados, TFiscNFeServicos& motor) : m_dados(dados), m_motor(motor)
{
    AvaliarEmissao = [this] { return AvaliarEmissaoPadrao(); };
}

QString TMontarNFCe::TextoCreditoPresumido()
{
    return QStringLiteral(
        "Credito presumido na base de calculo do icms 77,5% de acordo com a resolução nº004 de 17 de janeiro de 2017");
}

QString TMontarNFCe::TextoContingencia()
{
    return QStringLiteral("NFCe EMITIDA EM MODO DE CONTINGÊNCIA - MOTIVO:SEM INTERNET");
}

QString TMontarNFCe::JustificativaContingencia()
{
    return QStringLiteral("EMISSAO EM CONTINGENCIA OFFLINE POR INDISPONIBILIDADE DOS SERVICOS DA SEFAZ");
}

QString TMontarNFCe::VersaoProcesso(const QString& build)
{
    return (QStringLiteral("Corvelo ") + build.trimmed()).left(20);
}

bool TMontarNFCe::PortaReforma(const QDate& hoje, int ambiente, bool ativarReforma)
{
    if (!ativarReforma) return false;
    return hoje >= QDate(2026, 4, 1) || ambiente != 0;
}

std::optional<Currency> TMontarNFCe::LerAliquota(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    return uNumeroTextoNFCe::LerDecimal(v.toString());
}

TStatusEmissaoNFCe TMontarNFCe::AvaliarEmissaoPadrao()
{
    try {
        const QVariant c = m_dados.Valor(QStringLiteral("SELECT CONTINGENCIA FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                                         {TDados::Getcomputer()});
        if (c.toString().trimmed().toUpper() == QLatin1String("S")) return TStatusEmissaoNFCe::ContingenciaManual;
    } catch (const std::exception&) {
        // An unreadable switch is no manual contingency.
    }
    try {
        // A "107" of the last minute is the answer (the engine remembers it).
        if (m_motor.WebServices().StatusServico().EmOperacao()) return TStatusEmissaoNFCe::Online;
    } catch (const std::exception&) {}
    return TStatusEmissaoNFCe::Offline;
}

void TMontarNFCe::MontarNFCe(const TVenda& venda, const QString& numero)
{
    if (ConsultarEmissao) {
        UltimoStatus = AvaliarEmissao ? AvaliarEmissao() : AvaliarEmissaoPadrao();
        TipoEmissao = UltimoStatus == TStatusEmissaoNFCe::Online ? QStringLiteral("ON") : QStringLiteral("OFF");
    }
    try {
        Montar(venda, numero);
    } catch (const EMontarNFCe&) {
        throw;
    } catch (const EFiscException& e) {
        throw EMontarNFCe(QStringLiteral("Erro:") + e.Message());
    } catch (const std::exception& e) {
        throw EMontarNFCe(QStringLiteral("Erro:") + QString::fromUtf8(e.what()));
    }
}

void TMontarNFCe::Montar(const TVenda& venda, const QString& numero)
{
    TDados& d = m_dados;
    const QDateTime instante = agora();
    const bool refazer = Reconstrucao.has_value();
    m_contingencia = false;

    // What the document is made of: the receipt row first (it names the company), then the rest.
    TLeitura r;
    int empresa = d.idEmpresa;
    QVariant clienteCupom;
    TRegistro m;
    TLeituraPreparada leitura(d.Conexao());
    {
        const QString campos = QStringLiteral(
            "SELECT CODIGO, FKEMPRESA, CNF, ID_CLIENTE, CPF_NOTA, OBSERVACOES, SUBTOTAL, DESCONTO, OUTROS, "
            "TOTAL, TROCO, BASEICMS, TOTALICMS, TOTALICMSPIS, TOTALICMSCOFINS, TRIB_FED, TRIB_EST, "
            "TRIB_MUN, TRIB_IMP");
        if (refazer) {
            m = primeiraLinha(leitura,
                              campos + QStringLiteral(", SERIE, CHAVE, XML, DH_EMISSAO_ORIGINAL, FLAG_CONTINGENCIA, "
                                                      "DH_CONTINGENCIA, X_JUST FROM NFCE_MASTER WHERE CODIGO = ?"),
                              {Reconstrucao->Codigo});
            if (m.isEmpty())
                throw EMontarNFCe(
                    QStringLiteral("Erro:Venda não encontrada para gerar NFCe. ID: %1").arg(Reconstrucao->Codigo));
        } else {
            m = primeiraLinha(leitura, campos + QStringLiteral(" FROM NFCE_MASTER WHERE FK_VENDA = ? ORDER BY CODIGO"),
                              {venda.Codigo()});
            if (m.isEmpty())
                throw EMontarNFCe(QStringLiteral("Erro:Cupom da venda %1 não encontrado.").arg(venda.Codigo()));
        }
        r.cupom = lerCupom(m);
        if (!m.value(QStringLiteral("FKEMPRESA")).isNull()) empresa = m.value(QStringLiteral("FKEMPRESA")).toInt();
        clienteCupom = m.value(QStringLiteral("ID_CLIENTE"));
    }
    r.empresa = lerEmpresa(leitura, empresa);
    r.parametros = lerParametros(leitura, empresa);
    // The shop's wall clock: its state's time, whatever zone this computer keeps.
    QDateTime momento = FiscUF::relogioDaUF(instante, r.empresa.IdUF);
    TDocumentoGravado anterior;
    if (refazer) {
        r.parametros.Serie = inteiro(m, "SERIE");
        anterior = documentoGravado(m.value(QStringLiteral("XML")).toString(), texto(m, "CHAVE"));
        // The issue time of the first build; the first build records it.
        try {
            if (const auto gravado = instanteGravado(m.value(QStringLiteral("DH_EMISSAO_ORIGINAL")))) {
                momento = *gravado;
            } else {
                if (anterior.dhEmi) momento = *anterior.dhEmi;
                gravarUmaVez(d,
                             QStringLiteral("UPDATE NFCE_MASTER SET DH_EMISSAO_ORIGINAL = ? WHERE CODIGO = ? "
                                            "AND DH_EMISSAO_ORIGINAL IS NULL"),
                             {momento, r.cupom.Codigo});
            }
        } catch (const std::exception&) {
            IgnorarFalha(QStringLiteral("NFCe"), QStringLiteral("hora de emissao gravada"));
            momento = FiscUF::relogioDaUF(instante, r.empresa.IdUF);
        }
    }
    // The form of issue of a rebuild: a receipt built in contingency once stays so, with the
    // contingency time and justification of that first build. A failure here stops the build
    // (raised as "Erro:"): a document that silently went out normal would not be the copy printed
    // in contingency.
    QString tipoEmissao = TipoEmissao;
    QDateTime dhCont;
    QString xJust;
    if (refazer) {
        const bool contingencia =
            TipoEmissao == QLatin1String("OFF") || texto(m, "FLAG_CONTINGENCIA").toUpper() == QLatin1String("S");
        tipoEmissao = QStringLiteral("ON");
        if (contingencia) {
            if (anterior.dhCont) {
                dhCont = *anterior.dhCont;
            } else if (const auto gravado = instanteGravado(m.value(QStringLiteral("DH_CONTINGENCIA")))) {
                dhCont = *gravado;
            } else {
                dhCont = momento;
                TransacaoDados t(d.Conexao());
                d.Executa(
                    QStringLiteral("UPDATE NFCE_MASTER SET FLAG_CONTINGENCIA = 'S', DH_CONTINGENCIA = ? "
                                   "WHERE CODIGO = ? AND (FLAG_CONTINGENCIA IS NULL OR FLAG_CONTINGENCIA <> 'S')"),
                    {dhCont, r.cupom.Codigo});
                t.Confirma();
            }
            xJust = anterior.xJust.isEmpty() ? texto(m, "X_JUST").left(256) : anterior.xJust;
            if (xJust.isEmpty()) xJust = JustificativaContingencia();
            if (xJust.size() < 15) xJust += QStringLiteral(" (CONTINGENCIA OFFLINE)");
            tipoEmissao = QStringLiteral("OFF");
            m_contingencia = true;
        }
    }

    // A rebuild in normal issue takes the current time once the first one is past the authority's
    // ten minutes (704): only a copy issued in contingency has to keep its time.
    if (refazer && !m_contingencia) {
        const QDateTime atual = FiscUF::relogioDaUF(instante, r.empresa.IdUF);
        if (momento.secsTo(atual) > 10 * 60) momento = atual;
    }
    TNotasFiscais& notas = m_motor.NotasFiscais();
    if (!refazer) notas.Clear();
    NotaFiscal& nota = notas.Add();
    TNFe& nfe = nota.NFe();
    bool ok = false;
    const int nNF = numero.trimmed().toInt(&ok);
    if (!ok) throw EMontarNFCe(QStringLiteral("Erro:'%1' não é um número válido.").arg(numero));
    m_reforma = PortaReforma(momento.date(), r.parametros.Ambiente, r.empresa.AtivarReforma);
    r.pessoa = lerPessoa(leitura, clienteCupom);
    r.linhas = lerLinhas(d, leitura, r.cupom.Codigo, r.empresa, m_reforma, refazer);
    if (refazer)
        for (TLinha& l : r.linhas)
            if (!csosnValido(l.CSOSN)) l.CSOSN = QStringLiteral("102");
    r.vinculacao = d.VinculacaoPagObrigatoriaCE();
    if (r.empresa.ResponsavelTecnico) r.responsavel = lerResponsavelTecnico(leitura);

    MapearIdentificacao(nfe.Ide, r.cupom, r.parametros, r.empresa, nNF, momento, tipoEmissao);
    if (refazer) {
        if (m_contingencia) {
            nfe.Ide.dhCont = dhCont;
            nfe.Ide.xJust = xJust;
        }
        nfe.Ide.procEmi = TFiscProcessoEmissao::peAplicativoContribuinte;
        nfe.Ide.verProc = Reconstrucao->VerProc.left(20);
    }
    MapearEmitente(nfe.Emit, r.empresa);
    MapearDestinatario(nfe.Dest, r.cupom.CpfNota, venda.Cabecalho.Cliente == r.parametros.ClientePadrao, r.pessoa,
                       r.empresa);

    TAcumulados acc;
    for (const TLinha& linha : r.linhas) {
        TDetCollectionItem& det = nfe.Det.New();
        const Currency vUnCom = MapearProduto(det.Prod, linha, r.empresa.InformarGtin);
        MapearRastro(det.Prod, linha);
        const std::optional<TCSTIcms> cstCombustivel =
            MapearCombustivel(det, linha, vUnCom, r.empresa.UFMaiuscula(), nfe.Dest.EnderDest.UF, acc);
        det.Imposto.vTotTrib = linha.TribFed + linha.TribEst + linha.TribMun + linha.TribImp;
        MapearICMS(det.Imposto.ICMS, linha, r.empresa.Crt, cstCombustivel, acc);
        MapearPisCofins(det.Imposto, linha);
        const Currency base = uBaseIBSCBS::CalcularBaseIBSCBS(det.Prod, det.Imposto);
        if (m_reforma)
            MapearIBSCBS(det.Imposto.IBSCBS, det.Prod, base, linha, r.empresa.AliqIbs, r.empresa.AliqCbs, acc);
    }

    MapearTotais(nfe.Total, r.cupom, acc, m_reforma);
    // A simple-regime company's items carry no ICMS, so neither do the totals.
    if (refazer && r.empresa.Simples()) nfe.Total.ICMSTot.vBC = nfe.Total.ICMSTot.vICMS = Currency();
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    // A receipt without a sale is compared with itself.
    const Currency totalVenda = refazer && venda.Codigo() == 0 ? r.cupom.Total : venda.Cabecalho.Total;
    const std::optional<QString> alerta = MapearPagamentos(nfe.pag, venda.Pagamentos, venda.Codigo(), r.cupom.Total,
                                                           totalVenda, r.cupom.Troco, r.vinculacao);
    if (alerta && Alertar) Alertar(r.cupom.Codigo, venda.Codigo(), *alerta);
    if (refazer) {
        // No paid line (a receipt without sale, lines of value 0): the total in cash.
        if (nfe.pag.Count() == 0) {
            TpagCollectionItem& pg = nfe.pag.New();
            pg.tPag = TpcnFormaPagamento::fpDinheiro;
            pg.vPag = r.cupom.Total;
        }
        Currency pago;
        for (int i = 0; i < nfe.pag.Count(); ++i) pago += nfe.pag[i].vPag;
        nfe.pag.vTroco = pago > r.cupom.Total ? pago - r.cupom.Total : Currency();
    }
    if (r.responsavel) MapearResponsavelTecnico(nfe.infRespTec, *r.responsavel);

    // Approximate taxes for the footer of the DANFCe.
    m_tributos = {};
    if (r.parametros.TipoImpressora == QLatin1String("1") || r.parametros.TipoImpressora == QLatin1String("2")) {
        m_tributos.informar = true;
        m_tributos.vTribFed = r.cupom.TribFed + r.cupom.TribImp;
        m_tributos.vTribEst = r.cupom.TribEst;
        m_tributos.vTribMun = r.cupom.TribMun;
    }

    MapearInformacoesAdicionais(nfe.InfAdic, r.cupom.Observacoes, r.empresa.ObsNFCe,
                                refazer ? m_contingencia : voffline, acc.temCst20, TextoContingencia(),
                                TextoCreditoPresumido());

    if (refazer)
        nota.GerarXML();
    else
        notas.GerarNFe();
}
