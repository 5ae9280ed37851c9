#include "pos/nfce/emissao/MontarNFCe.h"

#include "common/dados/Dados.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/rules/BaseIBSCBS.h"
#include "fiscal/nfe/rules/CredenciadorasNFCe.h"
#include "fiscal/nfe/rules/FormaPagamentoNFCe.h"
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"
#include "fiscal/nfe/services/NFeWebServices.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <cstdlib>

namespace {

const QString kSemGTIN = QStringLiteral("SEM GTIN");
constexpr int kANPGLP = 210203001;

QDateTime agora()
{
    return TDados::Agora ? TDados::Agora() : QDateTime::currentDateTime();
}

// Spaces, parentheses, commas, hyphens, points and slashes removed.
QString semPontuacao(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c != u' ' && c != u'(' && c != u')' && c != u',' && c != u'-' && c != u'.' && c != u'/')
            r += c;
    return r;
}

// Letters and digits only, letters in upper case.
QString documentoLimpo(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c.toUpper();
    return r;
}

bool soZeros(const QString& digitos)
{
    for (QChar c : digitos)
        if (c != u'0') return false;
    return true;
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

// Rounding of a four-place amount to `casas` places, a half to the even neighbour.
Currency arredondaPar(Currency v, int casas)
{
    int64_t passo = 1;
    for (int i = casas; i < 4; ++i) passo *= 10;
    const int64_t raw = v.raw();
    int64_t q = raw / passo;
    const int64_t r = raw % passo;
    const int64_t dobro = std::llabs(r) * 2;
    if (dobro > passo || (dobro == passo && (q % 2 != 0)))
        q += raw < 0 ? -1 : 1;
    return Currency::fromRaw(q * passo);
}

Currency naoNegativo(Currency v) { return v < Currency() ? Currency() : v; }

int inteiro(const QVariant& v, int padrao = 0)
{
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? i : padrao;
}

// Text columns are read without the blanks a CHAR column pads them with.
QString texto(const QSqlRecord& r, const char* campo)
{
    return r.value(QString::fromLatin1(campo)).toString().trimmed();
}

Currency valor(const QSqlRecord& r, const char* campo)
{
    return dinheiro(r.value(QString::fromLatin1(campo)));
}

// The first row of a query, or an empty record.
QSqlRecord primeiraLinha(TDados& d, const QString& sql, const QVariantList& p)
{
    QSqlQuery q = d.Executa(sql, p);
    if (q.next()) return q.record();
    return {};
}

TCSTIcms cstNormal(const QString& par)
{
    static const std::array<std::pair<const char*, TCSTIcms>, 15> tabela{{
        {"00", TCSTIcms::cst00}, {"10", TCSTIcms::cst10}, {"20", TCSTIcms::cst20}, {"30", TCSTIcms::cst30},
        {"40", TCSTIcms::cst40}, {"41", TCSTIcms::cst41}, {"45", TCSTIcms::cst45}, {"50", TCSTIcms::cst50},
        {"51", TCSTIcms::cst51}, {"60", TCSTIcms::cst60}, {"61", TCSTIcms::cst61}, {"70", TCSTIcms::cst70},
        {"80", TCSTIcms::cst80}, {"81", TCSTIcms::cst81}, {"90", TCSTIcms::cst90},
    }};
    for (const auto& [codigo, cst] : tabela)
        if (par == QLatin1String(codigo)) return cst;
    return TCSTIcms::cstVazio;
}

TCSOSNIcms csosn(const QString& codigo)
{
    static const std::array<std::pair<const char*, TCSOSNIcms>, 10> tabela{{
        {"101", TCSOSNIcms::csosn101}, {"102", TCSOSNIcms::csosn102}, {"103", TCSOSNIcms::csosn103},
        {"201", TCSOSNIcms::csosn201}, {"202", TCSOSNIcms::csosn202}, {"203", TCSOSNIcms::csosn203},
        {"300", TCSOSNIcms::csosn300}, {"400", TCSOSNIcms::csosn400}, {"500", TCSOSNIcms::csosn500},
        {"900", TCSOSNIcms::csosn900},
    }};
    const QString c = codigo.trimmed();
    for (const auto& [texto, v] : tabela)
        if (c == QLatin1String(texto)) return v;
    return TCSOSNIcms::csosnVazio;
}

// PIS and COFINS situations the receipt accepts (01 to 09, 49, 99; anything else 01). The two
// enumerations share their order, so the index serves both.
int indicePisCofins(const QString& codigo)
{
    static const std::array<const char*, 11> tabela{"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "99"};
    static const std::array<int, 11> indices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 32};
    const QString c = codigo.trimmed();
    for (size_t i = 0; i < tabela.size(); ++i)
        if (c == QLatin1String(tabela[i])) return indices[i];
    return 0;
}

QString numeroBR(Currency v, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', casas);
}

} // namespace

TMontarNFCe::TMontarNFCe(TDados& dados, TFiscNFeServicos& motor) : m_dados(dados), m_motor(motor)
{
    AvaliarEmissao = [this] { return AvaliarEmissaoPadrao(); };
}

QString TMontarNFCe::TextoCreditoPresumido()
{
    return QStringLiteral("Credito presumido na base de calculo do icms 77,5% de acordo com a resolução nº004 de 17 de janeiro de 2017");
}

QString TMontarNFCe::TextoContingencia()
{
    return QStringLiteral("NFCe EMITIDA EM MODO DE CONTINGÊNCIA - MOTIVO:SEM INTERNET");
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
        const QVariant c = m_dados.Valor(QStringLiteral("SELECT CONTINGENCIA FROM VENDAS_TERMINAIS WHERE NOME = ?"), {TDados::Getcomputer()});
        if (c.toString().trimmed().toUpper() == QLatin1String("S")) return TStatusEmissaoNFCe::ContingenciaManual;
    } catch (const std::exception&) {
        // An unreadable switch is no manual contingency.
    }
    try {
        TNFeStatusServico& s = m_motor.WebServices().StatusServico();
        if (s.Executar() && s.cStat() == 107) return TStatusEmissaoNFCe::Online;
    } catch (const std::exception&) {
    }
    return TStatusEmissaoNFCe::Offline;
}

void TMontarNFCe::MontarNFCe(int venda, const QString& numero)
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

void TMontarNFCe::Montar(int venda, const QString& numero)
{
    TDados& d = m_dados;
    const QDateTime momento = agora();

    const QSqlRecord master = primeiraLinha(d, QStringLiteral("SELECT CODIGO, FKEMPRESA, CNF, ID_CLIENTE, CPF_NOTA, OBSERVACOES, SUBTOTAL, DESCONTO, OUTROS, TOTAL, TROCO, BASEICMS, TOTALICMS, "
                                                                "TOTALICMSPIS, TOTALICMSCOFINS, TRIB_FED, TRIB_EST, TRIB_MUN, TRIB_IMP FROM NFCE_MASTER WHERE FK_VENDA = ? ORDER BY CODIGO"), {venda});
    if (master.isEmpty()) throw EMontarNFCe(QStringLiteral("Erro:Cupom da venda %1 não encontrado.").arg(venda));
    const QSqlRecord vendaRow = primeiraLinha(d, QStringLiteral("SELECT CODIGO, ID_CLIENTE, TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda});
    const int empresaCodigo = master.value(QStringLiteral("FKEMPRESA")).isNull() ? d.idEmpresa : master.value(QStringLiteral("FKEMPRESA")).toInt();
    const QSqlRecord emp = primeiraLinha(d, QStringLiteral("SELECT CNPJ, IE, RAZAO, FANTASIA, IM, CRT, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, ID_CIDADE, CIDADE, UF, ID_UF, CEP, FONE, "
                                                             "INFORMAR_GTIN, ATIVAR_REFORMA, ALIQ_IBS, ALIQ_CBS, RESPONSAVEL_TECNICO, OBSNFCE FROM EMPRESA WHERE CODIGO = ?"), {empresaCodigo});
    const QSqlRecord par = primeiraLinha(d, QStringLiteral("SELECT AMBIENTE, TIPO_APLICATIVO, CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresaCodigo});
    const QSqlRecord term = primeiraLinha(d, QStringLiteral("SELECT SERIE, TIPOIMPRESSORA FROM VENDAS_TERMINAIS WHERE NOME = ?"), {TDados::Getcomputer()});

    const QString ufEmpresa = texto(emp, "UF").trimmed().toUpper();
    const int crt = inteiro(emp.value(QStringLiteral("CRT")));
    const bool simples = crt == 1 || crt == 4;
    const int ambiente = inteiro(par.value(QStringLiteral("AMBIENTE")));
    const QVariant ativar = emp.value(QStringLiteral("ATIVAR_REFORMA"));
    m_reforma = PortaReforma(momento.date(), ambiente, ativar.isNull() ? true : ativar.toBool());

    // Running totals of the single-phase fuel ICMS.
    Currency lTotal_qBCMono, lTotal_vICMSMono, lTotal_qBCMonoReten, lTotal_vICMSMonoReten, lTotal_qBCMonoRet, vICMSMonoRet, Total_GLP;

    TNotasFiscais& notas = m_motor.NotasFiscais();
    notas.Clear();
    NotaFiscal& nota = notas.Add();
    TNFe& nfe = nota.NFe();

    // ide
    TIde& ide = nfe.Ide;
    ide.cNF = inteiro(master.value(QStringLiteral("CNF")));
    ide.natOp = QStringLiteral("VENDA");
    ide.modelo = texto(par, "TIPO_APLICATIVO").trimmed().toUpper() == QLatin1String("S") ? 59 : 65;
    ide.serie = inteiro(term.value(QStringLiteral("SERIE")));
    bool ok = false;
    ide.nNF = numero.trimmed().toInt(&ok);
    if (!ok) throw EMontarNFCe(QStringLiteral("Erro:'%1' não é um número válido.").arg(numero));
    ide.dEmi = momento;
    ide.tpNF = TTipoNFe::tnSaida;
    if (TipoEmissao == QLatin1String("ON")) {
        ide.tpEmis = TFiscTipoEmissao::teNormal;
    } else if (TipoEmissao == QLatin1String("OFF")) {
        ide.tpEmis = TFiscTipoEmissao::teOffLine;
        ide.xJust = QStringLiteral("Problema com conexão de Internet");
        ide.dhCont = momento;
    }
    ide.tpAmb = ambiente == 0 ? TFiscTipoAmbiente::taProducao : TFiscTipoAmbiente::taHomologacao;
    ide.cUF = inteiro(emp.value(QStringLiteral("ID_UF")));
    ide.cMunFG = inteiro(emp.value(QStringLiteral("ID_CIDADE")));
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.tpImp = TFiscTipoImpressao::tiNFCe;
    ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TpcnPresencaComprador::pcPresencial;

    // emit
    TEmit& em = nfe.Emit;
    em.CNPJCPF = semPontuacao(texto(emp, "CNPJ"));
    em.IE = semPontuacao(texto(emp, "IE"));
    em.xNome = texto(emp, "RAZAO");
    em.xFant = texto(emp, "FANTASIA");
    em.IM = texto(emp, "IM");
    em.IEST.clear();
    switch (crt) {
    case 1: em.CRT = TpcnCRT::crtSimplesNacional; break;
    case 2: em.CRT = TpcnCRT::crtSimplesExcessoReceita; break;
    case 3: em.CRT = TpcnCRT::crtRegimeNormal; break;
    case 4: em.CRT = TpcnCRT::crtMEI; break;
    default: break;
    }
    em.EnderEmit.xLgr = texto(emp, "ENDERECO");
    em.EnderEmit.nro = texto(emp, "NUMERO");
    em.EnderEmit.xCpl = texto(emp, "COMPLEMENTO");
    em.EnderEmit.xBairro = texto(emp, "BAIRRO");
    em.EnderEmit.cMun = inteiro(emp.value(QStringLiteral("ID_CIDADE")));
    em.EnderEmit.xMun = texto(emp, "CIDADE");
    em.EnderEmit.UF = texto(emp, "UF");
    em.EnderEmit.CEP = inteiro(emp.value(QStringLiteral("CEP")));
    em.EnderEmit.fone = texto(emp, "FONE");
    em.EnderEmit.cPais = 1058;
    em.EnderEmit.xPais = QStringLiteral("BRASIL");

    // dest
    const QSqlRecord pessoa = primeiraLinha(d, QStringLiteral("SELECT RAZAO, FONE1, CEP, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF FROM PESSOA WHERE CODIGO = ?"), {master.value(QStringLiteral("ID_CLIENTE"))});
    // An all-zero document typed at the counter identifies nobody.
    QString documento = semPontuacao(texto(master, "CPF_NOTA").trimmed());
    if (soZeros(documento)) documento.clear();
    TDest& dest = nfe.Dest;
    const bool avulso = vendaRow.value(QStringLiteral("ID_CLIENTE")).toInt() == par.value(QStringLiteral("CLIENTE_PADRAO")).toInt();
    if (avulso) {
        dest.CNPJCPF = documento;
        dest.xNome = QStringLiteral("CONSUMIDOR FINAL");
        const QString razao = texto(pessoa, "RAZAO").trimmed();
        if (!razao.isEmpty()) dest.xNome = razao;
        dest.EnderDest.cMun = inteiro(emp.value(QStringLiteral("ID_CIDADE")));
        dest.EnderDest.xMun = texto(emp, "CIDADE");
        dest.EnderDest.UF = texto(emp, "UF");
    } else {
        dest.CNPJCPF = documento;
        dest.xNome = texto(pessoa, "RAZAO");
        dest.EnderDest.fone = semPontuacao(texto(pessoa, "FONE1"));
        dest.EnderDest.CEP = inteiro(semPontuacao(texto(pessoa, "CEP")));
        dest.EnderDest.xLgr = texto(pessoa, "ENDERECO");
        dest.EnderDest.nro = texto(pessoa, "NUMERO");
        dest.EnderDest.xCpl.clear();
        dest.EnderDest.xBairro = texto(pessoa, "BAIRRO");
        dest.EnderDest.cMun = inteiro(pessoa.value(QStringLiteral("CODMUN")));
        dest.EnderDest.xMun = texto(pessoa, "MUNICIPIO");
        dest.EnderDest.UF = texto(pessoa, "UF");
    }
    dest.EnderDest.cPais = 1058;
    dest.EnderDest.xPais = QStringLiteral("BRASIL");
    dest.ISUF.clear();
    dest.indIEDest = TindIEDest::inNaoContribuinte;

    // det
    const bool informarGtin = texto(emp, "INFORMAR_GTIN").trimmed().toUpper() == QLatin1String("S");
    const QVariant pIBSv = emp.value(QStringLiteral("ALIQ_IBS"));
    const QVariant pCBSv = emp.value(QStringLiteral("ALIQ_CBS"));
    const Currency pIBS = LerAliquota(pIBSv).value_or(Currency::fromRaw(1000));
    const Currency pCBS = LerAliquota(pCBSv).value_or(Currency::fromRaw(9000)).roundTo(4);
    bool temCst20 = false;
    Currency totDeson;
    Currency totBCIBSCBS, totIBS, totIBSUF, totCBS, totIBSMono, totCBSMono, totIBSMonoRet, totCBSMonoRet;

    QSqlQuery itens = d.Executa(QStringLiteral("SELECT D.ID_PRODUTO, D.ITEM, D.COD_BARRA, D.FK_GRADE, D.FK_LOTE, D.NCM, D.CFOP, D.CEST, D.UNIDADE, D.QTD, "
                                               "D.PRECO, D.VALOR_ITEM, D.VDESCONTO, D.OUTROS, D.TOTAL, D.TRIB_FED, D.TRIB_EST, D.TRIB_MUN, D.TRIB_IMP, "
                                               "D.CST, D.CSOSN, D.BASE_ICMS, D.ALIQ_ICMS, D.VALOR_ICMS, D.CST_PIS, D.BASE_PIS_ICMS, D.ALIQ_PIS_ICMS, "
                                               "D.VALOR_PIS_ICMS, D.CST_COFINS, D.BASE_COFINS_ICMS, D.ALIQ_COFINS_ICMS, D.VALOR_COFINS_ICMS, "
                                               "P.DESCRICAO AS DESCRICAO_PRODUTO FROM NFCE_DETALHE D "
                                               "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? ORDER BY D.ITEM, D.CODIGO"),
                                {master.value(QStringLiteral("CODIGO"))});
    std::vector<QSqlRecord> linhas;
    while (itens.next()) linhas.push_back(itens.record());
    itens.finish();

    for (const QSqlRecord& it : linhas) {
        TDetCollectionItem& det = nfe.Det.New();
        TProd& prod = det.Prod;
        TImposto& imp = det.Imposto;
        TICMS& icms = imp.ICMS;
        const int idProduto = it.value(QStringLiteral("ID_PRODUTO")).toInt();

        prod.nItem = it.value(QStringLiteral("ITEM")).toInt();
        prod.cProd = QString::number(idProduto);
        prod.cEAN = kSemGTIN;
        const QString barra = texto(it, "COD_BARRA").trimmed();
        if (informarGtin && !barra.isEmpty() && barra != kSemGTIN && barra != QLatin1String("777")) {
            bool numerico = false;
            const qulonglong n = barra.toULongLong(&numerico);
            if (numerico) {
                const QString gtin = QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'));
                if (gtin.size() <= 14) prod.cEAN = gtin;
            }
        }
        prod.cEANTrib = prod.cEAN;
        prod.xProd = (texto(it, "DESCRICAO_PRODUTO") + d.SufixoGrade(idProduto, it.value(QStringLiteral("FK_GRADE")).toInt())).left(120);
        prod.NCM = texto(it, "NCM");
        prod.EXTIPI.clear();
        prod.CFOP = texto(it, "CFOP");
        prod.CEST = texto(it, "CEST");
        prod.uCom = texto(it, "UNIDADE");
        prod.qCom = valor(it, "QTD");
        prod.vProd = naoNegativo(valor(it, "VALOR_ITEM").roundCents());
        const Currency preco = valor(it, "PRECO");
        const Currency vUnCom = prod.qCom > Currency() ? naoNegativo((prod.vProd / prod.qCom).roundTo(4)) : naoNegativo(preco.roundTo(4));
        prod.vUnCom = vUnCom.toDouble();
        prod.uTrib = prod.uCom;
        prod.qTrib = prod.qCom;
        prod.vUnTrib = prod.qTrib > Currency() ? naoNegativo((prod.vProd / prod.qTrib).roundTo(4)).toDouble() : preco.toDouble();
        prod.vFrete = Currency();
        prod.vSeg = Currency();
        prod.vDesc = valor(it, "VDESCONTO");
        prod.vOutro = valor(it, "OUTROS");

        // Batch.
        const int lote = it.value(QStringLiteral("FK_LOTE")).toInt();
        if (lote > 0) {
            const QSqlRecord l = primeiraLinha(d, QStringLiteral("SELECT NUMERO_LOTE, DT_FABRICACAO, DT_VALIDADE FROM ESTOQUE_LOTE WHERE CODIGO = ?"), {lote});
            const QString nLote = texto(l, "NUMERO_LOTE").trimmed();
            if (!l.isEmpty() && !nLote.isEmpty()) {
                TRastroCollectionItem& r = prod.rastro.New();
                r.nLote = nLote.left(20);
                r.qLote = prod.qCom;
                if (!l.value(QStringLiteral("DT_FABRICACAO")).isNull()) r.dFab = QDateTime(l.value(QStringLiteral("DT_FABRICACAO")).toDate(), QTime(0, 0));
                if (!l.value(QStringLiteral("DT_VALIDADE")).isNull()) r.dVal = QDateTime(l.value(QStringLiteral("DT_VALIDADE")).toDate(), QTime(0, 0));
            }
        }

        // Tax data of the product (a missing row gives empty values).
        const QSqlRecord p = primeiraLinha(d, QStringLiteral("SELECT COD_BENEFICIO, ORIGEM, MOTIVO_DESONERACAO, COMBUSTIVEL, ANP, PBIO, GLP, GNN, GNI, "
                                                             "ADREMICMSRET, PESO_LIQ, DESCRICAO, CSTICMS, FATOR_CONV_TRIBUTAVEL, UNIDADE_TRIBUTAVEL, "
                                                             "PERC_DIF_MONO FROM PRODUTO WHERE CODIGO = ?"),
                                           {idProduto});
        prod.cBenef = texto(p, "COD_BENEFICIO");

        // Fuel.
        bool bItemCombMono = false;
        TCSTIcms vCombCSTEnum = TCSTIcms::cstVazio;
        if (texto(p, "COMBUSTIVEL").trimmed().toUpper() == QLatin1String("S")) {
            TComb& comb = prod.comb;
            comb.cProdANP = inteiro(p.value(QStringLiteral("ANP")));
            const bool glp = comb.cProdANP == kANPGLP;
            comb.descANP = glp ? QStringLiteral("GLP") : texto(p, "DESCRICAO");
            comb.UFcons = dest.EnderDest.UF;
            comb.pGLP = valor(p, "GLP");
            comb.pGNn = valor(p, "GNN");
            comb.pGNi = valor(p, "GNI");
            comb.pBio = valor(p, "PBIO");
            comb.vPart = valor(p, "PESO_LIQ");

            Currency lFatorTrib = valor(p, "FATOR_CONV_TRIBUTAVEL");
            if (lFatorTrib <= Currency()) lFatorTrib = Currency::fromInt(1);
            QString lUTrib = texto(p, "UNIDADE_TRIBUTAVEL").trimmed();
            if (lUTrib.isEmpty()) lUTrib = glp ? QStringLiteral("KG") : prod.uCom;
            prod.uTrib = lUTrib;
            prod.qTrib = arredondaPar(prod.qCom * lFatorTrib, 4);
            prod.vUnTrib = prod.qTrib > Currency() ? arredondaPar(vUnCom * prod.qCom / prod.qTrib, 4).toDouble() : vUnCom.toDouble();

            const Currency q = prod.qTrib;
            Currency a = valor(p, "ADREMICMSRET");
            if (a.isZero() && glp) a = Currency::fromRaw(12571);
            a = arredondaPar(a, 4);

            QString lCombCST = texto(p, "CSTICMS").remove(QLatin1Char('.')).trimmed();
            if (lCombCST.size() > 2) lCombCST = lCombCST.right(2);
            bItemCombMono = true;
            if (lCombCST == QLatin1String("02") || lCombCST == QLatin1String("15")) {
                vCombCSTEnum = lCombCST == QLatin1String("02") ? TCSTIcms::cst02 : TCSTIcms::cst15;
                icms.qBCMono = q;
                icms.adRemICMS = a;
                icms.vICMSMono = arredondaPar(q * a, 2);
                lTotal_qBCMono = arredondaPar(lTotal_qBCMono + q, 4);
                lTotal_vICMSMono = arredondaPar(lTotal_vICMSMono + icms.vICMSMono, 2);
                if (vCombCSTEnum == TCSTIcms::cst15) {
                    icms.qBCMonoReten = q;
                    icms.adRemICMSReten = a;
                    icms.vICMSMonoReten = arredondaPar(q * a, 2);
                    lTotal_qBCMonoReten = arredondaPar(lTotal_qBCMonoReten + q, 4);
                    lTotal_vICMSMonoReten = arredondaPar(lTotal_vICMSMonoReten + icms.vICMSMonoReten, 2);
                }
            } else if (lCombCST == QLatin1String("53")) {
                vCombCSTEnum = TCSTIcms::cst53;
                const Currency lPercDif = valor(p, "PERC_DIF_MONO");
                icms.qBCMono = q;
                icms.adRemICMS = a;
                icms.vICMSMonoOp = arredondaPar(q * a, 2);
                icms.pDif = lPercDif;
                icms.vICMSMonoDif = arredondaPar(icms.vICMSMonoOp * lPercDif / Currency::fromInt(100), 2);
                icms.vICMSMono = icms.vICMSMonoOp - icms.vICMSMonoDif;
                lTotal_qBCMono = arredondaPar(lTotal_qBCMono + q, 4);
                lTotal_vICMSMono = arredondaPar(lTotal_vICMSMono + icms.vICMSMono, 2);
            } else if (lCombCST == QLatin1String("61") || glp) {
                vCombCSTEnum = TCSTIcms::cst61;
                icms.qBCMonoRet = q;
                icms.adRemICMSRet = a;
                icms.vICMSMonoRet = arredondaPar(q * a, 2);
                lTotal_qBCMonoRet = arredondaPar(lTotal_qBCMonoRet + q, 4);
                vICMSMonoRet = arredondaPar(vICMSMonoRet + icms.vICMSMonoRet, 2);
            } else {
                bItemCombMono = false;
            }
            if (bItemCombMono) Total_GLP += prod.qTrib;
            if (comb.pGNn > Currency() || comb.pGNi > Currency()) {
                TorigCombCollectionItem& o = comb.origComb.New();
                o.indImport = comb.pGNi > Currency() ? TindImport::iiImportado : TindImport::iiNacional;
                o.cUFOrig = pcnConversao::UFtoCUF(ufEmpresa);
                o.pOrig = Currency::fromInt(100);
            }
            if (bItemCombMono) {
                det.infAdProd = QStringLiteral("ICMS monofasico sobre combustiveis (Convenio ICMS 199/2022). Qtd tributada (kg/L): ")
                                + numeroBR(prod.qTrib, 4) + QStringLiteral(", adRem (R$/kg): ") + numeroBR(a, 4);
                if (icms.vICMSMonoRet.isZero())
                    det.infAdProd += QStringLiteral(", ICMS monofasico: R$ ") + numeroBR(icms.vICMSMono, 2);
                else
                    det.infAdProd += QStringLiteral(", ICMS retido anteriormente: R$ ") + numeroBR(icms.vICMSMonoRet, 2);
            }
        }

        // Taxes.
        imp.vTotTrib = valor(it, "TRIB_FED") + valor(it, "TRIB_EST") + valor(it, "TRIB_MUN") + valor(it, "TRIB_IMP");
        if (!texto(p, "COD_BENEFICIO").trimmed().isEmpty()) {
            const Currency taxa = Currency::fromDouble(d.BuscaIcms(QString(), ufEmpresa, ufEmpresa)) / Currency::fromInt(100);
            const int pos = inteiro(p.value(QStringLiteral("MOTIVO_DESONERACAO")), -1);
            icms.motDesICMS = pos >= 0 && pos <= int(TpcnMotivoDesoneracaoICMS::mdiSolicitadoFisco) ? TpcnMotivoDesoneracaoICMS(pos)
                                                                                                     : TpcnMotivoDesoneracaoICMS::mdiOutros;
            if (taxa < Currency::fromInt(1)) {
                icms.vICMSDeson = (valor(it, "TOTAL") / (Currency::fromInt(1) - taxa) * taxa).roundCents();
                totDeson += icms.vICMSDeson;
            }
        }
        const int origem = inteiro(p.value(QStringLiteral("ORIGEM")));
        icms.orig = origem >= 1 && origem <= 8 ? TOrigemMercadoria(origem) : TOrigemMercadoria::oeNacional;
        if (crt == 2 || crt == 3) {
            const QString cst = texto(it, "CST").trimmed();
            icms.CST = cstNormal(cst.mid(1, 2));
            if (icms.CST == TCSTIcms::cst20) temCst20 = true;
            icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
            icms.vBC = valor(it, "BASE_ICMS");
            icms.pICMS = valor(it, "ALIQ_ICMS");
            icms.vICMS = valor(it, "VALOR_ICMS");
            icms.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
        } else if (simples) {
            icms.CSOSN = csosn(texto(it, "CSOSN"));
            icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
            icms.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
        }
        if (bItemCombMono) icms.CST = vCombCSTEnum;

        imp.PIS.CST = TCSTPis(indicePisCofins(texto(it, "CST_PIS")));
        imp.PIS.vBC = valor(it, "BASE_PIS_ICMS");
        imp.PIS.pPIS = valor(it, "ALIQ_PIS_ICMS");
        imp.PIS.vPIS = valor(it, "VALOR_PIS_ICMS");
        imp.COFINS.CST = TCSTCofins(indicePisCofins(texto(it, "CST_COFINS")));
        imp.COFINS.vBC = valor(it, "BASE_COFINS_ICMS");
        imp.COFINS.pCOFINS = valor(it, "ALIQ_COFINS_ICMS");
        imp.COFINS.vCOFINS = valor(it, "VALOR_COFINS_ICMS");

        const Currency base = uBaseIBSCBS::CalcularBaseIBSCBS(prod, imp);
        if (m_reforma) {
            const QSqlRecord cl = primeiraLinha(d, QStringLiteral("SELECT R_CCLASSTRIB, R_CST FROM RESOLVE_CCLASSTRIB(1, ?, CURRENT_DATE, 'NFCe', 0)"), {idProduto});
            TIBSCBS& ibs = imp.IBSCBS;
            const QString classe = texto(cl, "R_CCLASSTRIB").trimmed();
            ibs.cClassTrib = classe.isEmpty() ? QStringLiteral("000001") : classe;
            TCSTIBSCBS cst = TCSTIBSCBS::cst000;
            // No code, or no valid one (the empty text is the "no situation" member), is 000.
            if (!FiscDFe::Conversao::TryStrToCSTIBSCBS(texto(cl, "R_CST"), cst) || cst == TCSTIBSCBS::cstNenhum) cst = TCSTIBSCBS::cst000;
            ibs.CST = cst;
            if (cst == TCSTIBSCBS::cst620) {
                // Single-phase fuel: a failure here stops the build, never a silently empty item.
                const QSqlRecord m = primeiraLinha(d, QStringLiteral("SELECT P.QTD_BC_MONO, P.AD_REM_IBS_UF, P.AD_REM_IBS_MUN, P.AD_REM_CBS, "
                                                                     "(SELECT FIRST 1 O.IND_GMONO_RET FROM CCLASSTRIB_OFICIAL O WHERE O.CCLASSTRIB = ?) "
                                                                     "AS IND_GMONO_RET FROM PRODUTO P WHERE P.CODIGO = ?"),
                                                   {ibs.cClassTrib, idProduto});
                const Currency qtdBC = valor(m, "QTD_BC_MONO");
                const Currency q = qtdBC > Currency() ? qtdBC * prod.qCom : prod.qCom;
                const Currency adIBS = valor(m, "AD_REM_IBS_UF") + valor(m, "AD_REM_IBS_MUN");
                const Currency adCBS = valor(m, "AD_REM_CBS");
                const Currency vIBS = arredondaPar(q * adIBS, 2);
                const Currency vCBS = arredondaPar(q * adCBS, 2);
                if (inteiro(m.value(QStringLiteral("IND_GMONO_RET"))) == 1) {
                    TgMonoRet& g = ibs.gIBSCBSMono.gMonoRet;
                    g.qBCMonoRet = q.toDouble();
                    g.adRemIBSRet = adIBS.toDouble();
                    g.adRemCBSRet = adCBS.toDouble();
                    g.vIBSMonoRet = vIBS.toDouble();
                    g.vCBSMonoRet = vCBS.toDouble();
                    totIBSMonoRet += vIBS;
                    totCBSMonoRet += vCBS;
                } else {
                    TgMonoPadrao& g = ibs.gIBSCBSMono.gMonoPadrao;
                    g.qBCMono = q.toDouble();
                    g.adRemIBS = adIBS.toDouble();
                    g.adRemCBS = adCBS.toDouble();
                    g.vIBSMono = vIBS.toDouble();
                    g.vCBSMono = vCBS.toDouble();
                    ibs.gIBSCBSMono.vTotIBSMonoItem = vIBS.toDouble();
                    ibs.gIBSCBSMono.vTotCBSMonoItem = vCBS.toDouble();
                    totIBSMono += vIBS;
                    totCBSMono += vCBS;
                }
            } else {
                const Currency vIBSUF = arredondaPar(pIBS / Currency::fromInt(100) * base, 2);
                const Currency vCBS = arredondaPar(pCBS / Currency::fromInt(100) * base, 2);
                ibs.gIBSCBS.vBC = base.toDouble();
                ibs.gIBSCBS.gIBSUF.pIBSUF = pIBS.toDouble();
                ibs.gIBSCBS.gIBSUF.vIBSUF = vIBSUF.toDouble();
                ibs.gIBSCBS.vIBS = vIBSUF.toDouble();
                ibs.gIBSCBS.gCBS.pCBS = pCBS.toDouble();
                ibs.gIBSCBS.gCBS.vCBS = vCBS.toDouble();
                if (cst == TCSTIBSCBS::cst000 || cst == TCSTIBSCBS::cst200 || cst == TCSTIBSCBS::cst220) {
                    totBCIBSCBS += base;
                    totIBS += vIBSUF;
                    totIBSUF += vIBSUF;
                    totCBS += vCBS;
                }
            }
        }
    }

    // total
    TICMSTot& t = nfe.Total.ICMSTot;
    t.vBC = valor(master, "BASEICMS");
    t.vICMS = valor(master, "TOTALICMS");
    t.vICMSDeson = totDeson;
    t.vBCST = t.vST = t.vFrete = t.vSeg = t.vII = t.vIPI = Currency();
    t.vProd = valor(master, "SUBTOTAL");
    t.vDesc = valor(master, "DESCONTO");
    t.vOutro = valor(master, "OUTROS");
    t.vPIS = valor(master, "TOTALICMSPIS");
    t.vCOFINS = valor(master, "TOTALICMSCOFINS");
    t.vNF = valor(master, "TOTAL");
    t.vTotTrib = valor(master, "TRIB_FED") + valor(master, "TRIB_EST") + valor(master, "TRIB_MUN") + valor(master, "TRIB_IMP");
    t.qBCMono = lTotal_qBCMono.roundCents();
    t.vICMSMono = lTotal_vICMSMono.roundCents();
    t.qBCMonoReten = lTotal_qBCMonoReten.roundCents();
    t.vICMSMonoReten = lTotal_vICMSMonoReten.roundCents();
    t.qBCMonoRet = lTotal_qBCMonoRet.roundCents();
    t.vICMSMonoRet = vICMSMonoRet.roundCents();
    if (m_reforma) {
        TIBSCBSTot& r = nfe.Total.IBSCBSTot;
        r.vBCIBSCBS = totBCIBSCBS.toDouble();
        r.gIBS.vIBS = totIBS.toDouble();
        r.gIBS.gIBSUFTot.vIBSUF = totIBSUF.toDouble();
        r.gCBS.vCBS = totCBS.toDouble();
        r.gMono.vIBSMono = totIBSMono.toDouble();
        r.gMono.vCBSMono = totCBSMono.toDouble();
        r.gMono.vIBSMonoRet = totIBSMonoRet.toDouble();
        r.gMono.vCBSMonoRet = totCBSMonoRet.toDouble();
    }

    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;

    // pag
    const Currency totalCupom = valor(master, "TOTAL");
    const Currency totalVenda = valor(vendaRow, "TOTAL");
    const bool vinculacao = d.VinculacaoPagObrigatoriaCE();
    if ((totalCupom - totalVenda).abs() < Currency::fromRaw(50)) {
        QSqlQuery f = d.Executa(QStringLiteral("SELECT F.VALOR, F.FEZ_TEF, F.TIPO_TEF, F.BANDEIRA, F.REDECNPJ, F.PGWEB_RECNUM, F.CODIGOAUTORIZACAO, "
                                               "F.CNPJ_ADQUIRENTE, F.NSU, F.ID_TERM_PAG, F.CNPJ_PAG, F.CODIGOPAGAMENTOPIX, "
                                               "COALESCE(FP.TIPO, F.TIPO) AS LETRA, FP.DESCRICAO, FP.BANDEIRA_PADRAO "
                                               "FROM VENDAS_FPG F LEFT JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                                               "WHERE F.VENDAS_MASTER = ? AND F.VALOR > 0 ORDER BY F.CODIGO"),
                                {venda});
        while (f.next()) {
            const QSqlRecord l = f.record();
            const Currency vPag = valor(l, "VALOR");
            if (vPag <= Currency()) continue;
            const bool tef = texto(l, "FEZ_TEF").trimmed().toUpper() == QLatin1String("S");
            const QString letra = texto(l, "LETRA").trimmed().toUpper();
            const QString codigoPix = texto(l, "CODIGOPAGAMENTOPIX").trimmed();
            const bool pixVinculado = vinculacao && !codigoPix.isEmpty();
            const auto tp = uFormaPagamentoNFCe::TPagPorLetra(letra, texto(l, "DESCRICAO"), texto(l, "TIPO_TEF"), pixVinculado);
            TpagCollectionItem& pg = nfe.pag.New();
            bool okPag = false;
            pg.tPag = pcnConversaoNFe::StrToFormaPagamento(okPag, tp.tPag);
            pg.xPag = tp.xPag;
            pg.vPag = vPag;
            if (tp.tPag == QLatin1String("03") || tp.tPag == QLatin1String("04")) {
                if (tef) {
                    pg.tpIntegra = TtpIntegra::tiPagIntegrado;
                    pg.tBand = uCredenciadorasNFCe::DeduzirBandeiraNFCe(texto(l, "BANDEIRA"));
                    QString cnpj = documentoLimpo(texto(l, "REDECNPJ"));
                    if (cnpj.size() != 14) cnpj.clear();
                    if (cnpj.isEmpty() && pg.tBand != TpcnBandeiraCartao::bcOutros)
                        cnpj = uCredenciadorasNFCe::DeduzirCNPJPorBandeiraNFCe(texto(l, "BANDEIRA"));
                    pg.CNPJ = cnpj;
                    QString aut = texto(l, "PGWEB_RECNUM").trimmed();
                    if (aut.isEmpty()) aut = texto(l, "CODIGOAUTORIZACAO").trimmed();
                    pg.cAut = aut.left(128);
                } else if (vinculacao) {
                    pg.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
                    const QString nomeBandeira = texto(l, "BANDEIRA").trimmed().isEmpty() ? texto(l, "DESCRICAO") : texto(l, "BANDEIRA");
                    pg.tBand = uCredenciadorasNFCe::BandeiraNFCeResolvida(texto(l, "BANDEIRA_PADRAO"), nomeBandeira);
                    QString cnpj = documentoLimpo(texto(l, "CNPJ_ADQUIRENTE"));
                    if (cnpj.isEmpty()) cnpj = documentoLimpo(texto(l, "REDECNPJ"));
                    pg.CNPJ = cnpj.size() == 14 ? cnpj : QString();
                    QString aut = texto(l, "CODIGOAUTORIZACAO").trimmed();
                    if (aut.isEmpty()) aut = texto(l, "NSU").trimmed();
                    if (aut.isEmpty()) aut = texto(l, "PGWEB_RECNUM").trimmed();
                    pg.cAut = aut.left(128);
                    pg.idTermPag = texto(l, "ID_TERM_PAG").trimmed();
                    const QString cnpjPag = documentoLimpo(texto(l, "CNPJ_PAG"));
                    if (cnpjPag.size() == 14) {
                        pg.CNPJPag = cnpjPag;
                        pg.UFPag = QStringLiteral("CE");
                    }
                } else {
                    pg.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
                    pg.tBand = TpcnBandeiraCartao::bcOutros;
                    pg.cAut = QString::number(venda);
                }
            } else if (letra == QLatin1String("I")) {
                pg.tpIntegra = TtpIntegra::tiNaoInformado;
                if (pixVinculado) {
                    // The transaction code travels in the card group, which a not-informed
                    // integration would leave out.
                    pg.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
                    pg.cAut = codigoPix.left(128);
                }
            }
        }
    } else {
        TpagCollectionItem& pg = nfe.pag.New();
        pg.tPag = TpcnFormaPagamento::fpDinheiro;
        pg.vPag = totalCupom;
        if (Alertar)
            Alertar(master.value(QStringLiteral("CODIGO")).toInt(), venda,
                    QStringLiteral("Total do cupom (%1) difere do total da venda (%2): pagamento informado como dinheiro.")
                        .arg(totalCupom.toString(2), totalVenda.toString(2)));
    }
    nfe.pag.vTroco = valor(master, "TROCO");

    // infRespTec
    if (texto(emp, "RESPONSAVEL_TECNICO").trimmed().toUpper() == QLatin1String("S")) {
        const QSqlRecord r = primeiraLinha(d, QStringLiteral("SELECT * FROM RESPONSAVEL_TECNICO ORDER BY CODIGO"), {});
        if (!r.isEmpty()) {
            nfe.infRespTec.CNPJ = semPontuacao(texto(r, "CNPJ"));
            nfe.infRespTec.xContato = texto(r, "NOME");
            nfe.infRespTec.email = texto(r, "EMAIL");
            nfe.infRespTec.fone = semPontuacao(texto(r, "TELEFONE"));
            nfe.infRespTec.idCSRT = inteiro(r.value(QStringLiteral("IDCSRT")));
        }
    }

    // Approximate taxes for the footer of the DANFCe.
    const QString tipoImpressora = texto(term, "TIPOIMPRESSORA").trimmed();
    m_tributos = {};
    if (tipoImpressora == QLatin1String("1") || tipoImpressora == QLatin1String("2")) {
        m_tributos.informar = true;
        m_tributos.vTribFed = valor(master, "TRIB_FED") + valor(master, "TRIB_IMP");
        m_tributos.vTribEst = valor(master, "TRIB_EST");
        m_tributos.vTribMun = valor(master, "TRIB_MUN");
    }

    // infAdic
    const QString obs = texto(master, "OBSERVACOES");
    if (voffline)
        nfe.InfAdic.infCpl = TextoContingencia() + QStringLiteral("\r\n") + obs;
    else
        nfe.InfAdic.infCpl = obs + QStringLiteral("\r\n") + texto(emp, "OBSNFCE");
    nfe.InfAdic.infAdFisco = temCst20 ? TextoCreditoPresumido() : QString();

    notas.GerarNFe();
}
