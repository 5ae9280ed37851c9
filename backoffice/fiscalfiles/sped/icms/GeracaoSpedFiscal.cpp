/*
 * Generates the monthly EFD ICMS/IPI file: the company's documents are staged in SPED tables, and
 * the staged rows become registers of m_escritor, saved to disk at the end. GeraSped fixes the
 * order. AbrirDados fills m_empresa, m_contador, m_config and m_crt, which the block methods
 * share, and GravarCabecalho sets m_sped.CodSped, the key by which the blocks find this run's
 * rows, so both come before the import and the blocks. The early checks return before the earlier
 * run's rows are touched. Progress and staging are released by TFimDaGeracao however the run ends.
 */
#include "backoffice/fiscalfiles/sped/icms/GeracaoSpedFiscal.h"

#include "backoffice/fiscalfiles/sped/SpedConfig.h"
#include "backoffice/fiscalfiles/sped/SpedTipos.h"
#include "backoffice/fiscalfiles/sped/dados/ConsultaSped.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/dados/SpedApuracao.h"
#include "backoffice/fiscalfiles/sped/geracao/LeituraSped.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace leitura_sped;

namespace {

const QString kTitulo = QStringLiteral("Sped Fiscal");

// Accented letters as their plain letters.
QString SemAcentos(const QString& s)
{
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // loop drops the marks: "São" becomes "Sao" and "ç" becomes "c". Characters with no such
    // split, like "ø", stay as they are.
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) r.append(c);
    return r;
}

// "1.234,56": two decimals, full stops between thousands.
QString Moeda(const Currency& v)
{
    // The sign is taken off first so that the grouping counts digits alone; it is put back at the
    // end. -1234.56 is handled as "1234.56" and comes out as "-1.234,56".
    QString s = v.abs().toString(2);
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = s.left(ponto);
    const QString casas = s.mid(ponto + 1);
    // Works from right to left, so a stop already inserted does not shift the next position:
    // "1234567" becomes "1234.567", then "1.234.567". The test i > 0 keeps "123" from getting a
    // stop in front.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (v.raw() < 0 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + casas;
}

// Column positions of a query read by name once.
class TColunas
{
public:
    // Build it once the query has run, since the columns are taken from its record at this moment.
    explicit TColunas(const QSqlQuery& q) : m_rec(q.record()) {}
    int operator()(const char* nome)
    {
        const QString n = QString::fromLatin1(nome);
        auto it = m_pos.constFind(n);
        if (it != m_pos.constEnd()) return it.value();
        // A name the query lacks gives -1, which is remembered too; Texto and Valor turn it into
        // an empty text or a zero amount.
        const int i = m_rec.indexOf(n);
        m_pos.insert(n, i);
        return i;
    }

private:
    QSqlRecord m_rec;
    QHash<QString, int> m_pos;
};

// A staged document as the file takes it, and its items and totals.
struct TItemC170
{
    int produto = 0;
    QString descricao, unidade, cst, cfop, cstIpi, cstPis, cstCofins;
    Currency qtd, vlItem, vlDesc, bcIcms, aliqIcms, vlIcms, bcSt, aliqSt, vlSt, bcIpi, aliqIpi, vlIpi, bcPis, aliqPis,
        vlPis, bcCofins, aliqCofins, vlCofins;
};

struct TTotalC190
{
    // GeraBlocoC fills this struct by position, so the order of the fields must follow the order
    // of the columns in its SPED_C190 query.
    QString cst, cfop;
    Currency aliq, vlOpr, bcIcms, vlIcms, bcSt, vlSt, vlRedBc, vlIpi;
};

} // namespace

TGeracaoSpedFiscal::TGeracaoSpedFiscal(TDados& dados, TDadosSped& sped, ISpedFiscalTela* tela)
    : TGeracaoSped(dados, sped, tela, kTitulo, QStringLiteral("Sped Fiscal Gerado com sucesso"))
{
    OpcoesPadrao(Opcoes);
    // Derived from the period, so it has to follow OpcoesPadrao.
    Opcoes.DtInventario = DataInventarioPadrao(Opcoes.DtIni, Opcoes.DtFim);
}

TGeracaoSpedFiscal::~TGeracaoSpedFiscal() = default;

// ---------------------------------------------------------------------------------------------
// Names, versions, dates

QString TGeracaoSpedFiscal::NomeArquivo(const QString& cnpj, const QDate& dtIni)
{
    return NomeArquivoSped(cnpj, QStringLiteral("SPF"), dtIni);
}

QString TGeracaoSpedFiscal::NomeCaminho()
{
    const std::optional<QString> cnpj = CnpjDaEmpresa(Opcoes.Empresa);
    // An unknown company gives an empty name, which AbrirEscritor turns into an exception.
    return cnpj ? NomeArquivo(*cnpj, Opcoes.DtIni) : QString();
}

QString TGeracaoSpedFiscal::CodigoVersao(const QDate& dtIni)
{
    // An empty result means that no layout version is known for the date, and GeraSped stops on
    // it. 2012 had two versions, which is why the offset changes after it: 2011 gives "004", the
    // first half of 2012 "005", from 1 July 2012 "006", 2013 "007" and 2026 "020". A further year
    // needs the last range extended.
    if (!dtIni.isValid()) return QString();
    const int ano = dtIni.year();
    if (ano == 2012) return dtIni < QDate(2012, 7, 1) ? QStringLiteral("005") : QStringLiteral("006");
    if (ano >= 2008 && ano <= 2011) return QStringLiteral("%1").arg(ano - 2007, 3, 10, QLatin1Char('0'));
    if (ano >= 2013 && ano <= 2026) return QStringLiteral("%1").arg(ano - 2006, 3, 10, QLatin1Char('0'));
    return QString();
}

QDate TGeracaoSpedFiscal::DataInventarioPadrao(const QDate& dtIni, const QDate& dtFim)
{
    // The stock of the year's end is declared in February's file: a period starting on 1 February
    // 2025 gives 31 December 2024. Other months take the end of the period.
    if (dtIni.isValid() && dtIni.month() == 2) return QDate(dtIni.year() - 1, 12, 31);
    return dtFim;
}

TE210Valores TGeracaoSpedFiscal::CalcularE210(const TE210Totais& t, bool estadoProprio)
{
    TE210Valores v;
    v.Retencao = t.VlRetencaoST;
    v.OutCred = t.VlOutCredST;
    // The credit brought forward counts for the company's own state; for other states it is taken
    // as zero, whatever the totals hold.
    v.SldCredAnt = estadoProprio ? t.SaldoCredorAnt : Currency();
    // The credit brought forward is left out of this test, so a state with nothing but an old
    // credit is reported as having no movement, although that credit is still carried on below.
    v.Movimento = t.VlBcIcmsSt.raw() > 0 || v.Retencao.raw() > 0 || v.OutCred.raw() > 0;
    // The balance goes to one side: the tax due or the credit to carry, and both are zero when it
    // is even. With 100 withheld, 30 of other credits and 20 brought forward, 50 is due and
    // nothing is carried; with 40 withheld, nothing is due and 10 is carried.
    const Currency saldo = v.Retencao - v.OutCred - v.SldCredAnt;
    v.SldDevAnt = saldo.raw() > 0 ? saldo : Currency();
    v.IcmsRecol = v.SldDevAnt;
    v.CredTransportar = v.Retencao < v.OutCred + v.SldCredAnt ? v.OutCred + v.SldCredAnt - v.Retencao : Currency();
    return v;
}

// ---------------------------------------------------------------------------------------------
// Progress

int TGeracaoSpedFiscal::TotalPassos(const QSqlRecord& config) const
{
    // An estimate for the progress bar, to be kept in line with the RegistrarPasso calls. A run
    // without movement logs 11 steps, which is 21 - 10; one with inventory and cards is counted as
    // 21 + 1 + 2 = 24. Being wrong does no harm to the run, since the counter stops at the total
    // and jumps to it at the end.
    int total = 21;
    if (Opcoes.Inventario) total += 1;
    if (Coluna(config, "IND_CART") == QLatin1String("S")) total += 2;
    if (Opcoes.SemMovimento) total -= 10;
    return total;
}

// ---------------------------------------------------------------------------------------------
// The run

void TGeracaoSpedFiscal::GeraSped()
{
    // The company's own settings row decides the steps of the run.
    m_sped.AbreConfiguracao(Opcoes.Empresa);
    m_config = m_sped.Configuracao();
    // The total depends on the settings, so they are read ahead of AbrirDados, which reads them
    // again together with the company.
    IniciarProgresso(TotalPassos(m_config));
    // From here on, each return and each exception closes the progress and frees the staging.
    const TFimDaGeracao fim{*this};
    // The writer is a member and lives on between runs, so registers of an earlier run have to go
    // before new ones are added.
    m_escritor.LimpaRegistros();

    RegistrarPasso(QStringLiteral("Consultando dados..."));
    AbrirDados();
    // Needs the CRT and the settings that AbrirDados has just read. It also puts the regime in the
    // log before the check below may end the run.
    RegistrarRegime();

    // Stops before the SPED row is written. The progress is closed first so that its panel is not
    // left open behind the message, as in the check that follows.
    if (m_crt == 4) {
        FinalizarProgresso();
        TDialogo::Informar(QStringLiteral("MEI dispensado"),
                           QStringLiteral("Empresa cadastrada como MEI (EMPRESA.CRT=4).\r\rO MEI e DISPENSADO da entrega "
                                          "da EFD ICMS/IPI (SPED Fiscal)."));
        return;
    }
    // COD_VER of register 0000 comes from the same function, so a period without a version cannot
    // give a usable file and is refused here, before anything is stored.
    if (CodigoVersao(Opcoes.DtIni).isEmpty()) {
        FinalizarProgresso();
        TDialogo::Avisar(kTitulo, QStringLiteral("Não há versão do leiaute da EFD ICMS/IPI conhecida para o período que "
                                                 "começa em %1.\rO arquivo não foi gerado.")
                                      .arg(Opcoes.DtIni.toString(QStringLiteral("dd/MM/yyyy"))));
        return;
    }
    // The last check that needs no change to the data; after it the earlier run's staged rows may
    // be cleared.
    if (!ConferirContador()) return;

    RegistrarPasso(QStringLiteral("Renovando registros anteriores..."));
    if (!RenovarRegistroAnterior(kTitulo,
                                 QStringLiteral("O SPED Fiscal deste mês já foi gerado!\rDeseja gerar o SPED Fiscal novamente?")))
        return;

    RegistrarPasso(QStringLiteral("Inserindo cabeçalho do SPED..."));
    // Sets the run code, so the import, the pre-validation and the blocks below must stay after
    // it.
    GravarCabecalho(Opcoes);

    if (!Opcoes.SemMovimento) ImportarDados();

    // Runs after the import because it examines the staged rows. Cancelling here leaves the SPED
    // row already committed, so the next run for the same period finds it and asks whether to
    // generate again.
    if (!Opcoes.SemMovimento && !ExecutarPreValidacao()) {
        RegistrarPasso(QStringLiteral("Geração cancelada pelo usuário (pre-validação)."));
        return;
    }
    RegistrarPasso(QStringLiteral("Gerando Bloco 0 (cadastros)..."));
    GeraBloco0();
    RegistrarPasso(QStringLiteral("Gerando Bloco C (documentos fiscais)..."));
    GeraBlocoC();
    RegistrarPasso(QStringLiteral("Gerando Bloco E (apuração ICMS/IPI)..."));
    GeraBlocoE();
    RegistrarPasso(QStringLiteral("Gerando Bloco 1 (complementares)..."));
    GeraBlocoB1();
    // Asked after the import, since the answer depends on the staged card rows. 1601 follows
    // register 1010, which GeraBlocoB1 has just written.
    if (Possui1601()) {
        RegistrarPasso(QStringLiteral("Gerando registro 1601 (cartões)..."));
        Gera1601();
    }
    RegistrarPasso(QStringLiteral("Gerando Bloco H (inventário)..."));
    GeraBlocoH();
    RegistrarPasso(QStringLiteral("Salvando arquivo TXT..."));
    TPontosDeFalha::Passar("sped.fiscal.salvar");
    // The run counts as generated once SaveFileTXT has returned the path; if it raises, Gerado
    // stays false and the click reports the failure.
    ArquivoSalvo(m_escritor.SaveFileTXT());
    TPontosDeFalha::Passar("sped.fiscal.salvo");
    RegistrarPasso(QStringLiteral("SPED Fiscal finalizado com sucesso!"));
}

void TGeracaoSpedFiscal::AbrirDados()
{
    AbrirEscritor(m_escritor, Opcoes, NomeCaminho());
}

void TGeracaoSpedFiscal::ImportarDados()
{
    const int emp = Opcoes.Empresa;
    const QDate& i = Opcoes.DtIni;
    const QDate& f = Opcoes.DtFim;
    ImportarDocumentos(i, f, emp, QStringLiteral("F"));
    RegistrarPasso(QStringLiteral("Consolidando registros C190 (totais por CST/CFOP)..."));
    // Totals the staged items by CST and CFOP, so it has to follow ImportarDocumentos. GeraBlocoC
    // reads its result from SPED_C190.
    m_sped.REGC190(i, f, emp);
    if (Opcoes.Inventario) {
        RegistrarPasso(QStringLiteral("Importando inventário (Bloco H)..."));
        m_sped.ImportaInventario(Opcoes.DtInventario, emp);
    }
    // Accounts for one of the two steps that TotalPassos adds for cards; the other is logged in
    // GeraSped when 1601 is written.
    if (Coluna(m_config, "IND_CART") == QLatin1String("S")) {
        RegistrarPasso(QStringLiteral("Importando registro 1601 (cartões)..."));
        m_sped.Importa1601(i, f, Coluna(m_config, "CONFIG_1601"), emp);
    }
}

// ---------------------------------------------------------------------------------------------
// Pre-validation

bool TGeracaoSpedFiscal::ExecutarPreValidacao()
{
    return PreValidar(Opcoes.Empresa);
}

// ---------------------------------------------------------------------------------------------
// Block 0

void TGeracaoSpedFiscal::GeraBloco0()
{
    const QSqlRecord& e = m_empresa;
    const QString perfil = Coluna(m_config, "IND_PERFIL").toUpper();
    // The settings are reduced to values the layout accepts: a profile other than B or C, blank
    // included, becomes A, and an activity other than "I" becomes "1". COD_FIN is "1" for a
    // substitute file and "0" for an original.
    m_escritor.Novo(QStringLiteral("0000"))
        .Campo("COD_VER", CodigoVersao(Opcoes.DtIni))
        .Campo("COD_FIN", Opcoes.Substituto ? "1" : "0")
        .Campo("DT_INI", Opcoes.DtIni)
        .Campo("DT_FIN", Opcoes.DtFim)
        .Campo("NOME", Coluna(e, "RAZAO"))
        .Campo("CNPJ", Digitos(Coluna(e, "CNPJ")))
        .Campo("UF", Coluna(e, "UF"))
        .Campo("IE", Digitos(Coluna(e, "IE")))
        .Campo("COD_MUN", Coluna(e, "ID_CIDADE"))
        .Campo("IM", Coluna(e, "IM"))
        .Campo("IND_PERFIL", perfil == QLatin1String("B") || perfil == QLatin1String("C") ? perfil : QStringLiteral("A"))
        .Campo("IND_ATIV", Coluna(m_config, "IND_ATIV").toUpper() == QLatin1String("I") ? "0" : "1");
    m_escritor.Novo(QStringLiteral("0001"));
    m_escritor.Novo(QStringLiteral("0005"))
        .Campo("FANTASIA", Coluna(e, "FANTASIA"))
        .Campo("CEP", Coluna(e, "CEP"))
        .Campo("END", Coluna(e, "ENDERECO"))
        .Campo("NUM", Coluna(e, "NUMERO"))
        .Campo("COMPL", Coluna(e, "COMPLEMENTO"))
        .Campo("BAIRRO", Coluna(e, "BAIRRO"))
        .Campo("FONE", Digitos(Coluna(e, "FONE")))
        .Campo("FAX", Digitos(Coluna(e, "FAX")))
        .Campo("EMAIL", Coluna(e, "EMAIL"));

    const QSqlRecord& c = m_contador;
    // Written when it has all 14 digits; a blank or partial number is left out, and the accountant
    // is then identified by the CPF.
    const QString cnpjContador = Digitos(Coluna(c, "CNPJ"));
    m_escritor.Novo(QStringLiteral("0100"))
        .Campo("NOME", Coluna(c, "NOME"))
        .Campo("CPF", Digitos(Coluna(c, "CPF")))
        .Campo("CRC", Coluna(c, "CRC"))
        .Campo("CNPJ", cnpjContador.size() == 14 ? cnpjContador : QString())
        .Campo("CEP", Coluna(c, "CEP"))
        .Campo("END", Coluna(c, "ENDERECO"))
        .Campo("NUM", Coluna(c, "NUMERO"))
        .Campo("COMPL", Coluna(c, "COMPLEMENTO"))
        .Campo("BAIRRO", Coluna(c, "BAIRRO"))
        .Campo("FONE", Digitos(Coluna(c, "FONE")))
        .Campo("FAX", Digitos(Coluna(c, "FAX")))
        .Campo("EMAIL", Coluna(c, "EMAIL"))
        .Campo("COD_MUN", Coluna(c, "COD_MUN"));

    const int sped = m_sped.CodSped;
    {
        QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                                   QStringLiteral("SELECT COD_PART, NOME, CNPJ, CPF, IE, COD_MUN, ENDERECO, NUMERO, COMPLEMENTO, "
                                                  "BAIRRO FROM SPED_PARTICIPANTES WHERE FK_SPED = ? ORDER BY CODIGO"),
                                   {sped});
        while (q.next()) {
            m_escritor.Novo(QStringLiteral("0150"))
                .Campo("COD_PART", Texto(q, 0))
                .Campo("NOME", SemAcentos(Texto(q, 1)))
                .Campo("COD_PAIS", "1058")
                .Campo("CNPJ", Digitos(Texto(q, 2)))
                .Campo("CPF", Digitos(Texto(q, 3)))
                .Campo("IE", Digitos(Texto(q, 4)))
                .Campo("COD_MUN", Texto(q, 5))
                .Campo("END", Texto(q, 6))
                .Campo("NUM", Texto(q, 7))
                .Campo("COMPL", Texto(q, 8))
                .Campo("BAIRRO", Texto(q, 9));
        }
    }
    QHash<int, QString> unidades; // SPED_UNIDADE.CODIGO -> unit code
    {
        QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                                   QStringLiteral("SELECT CODIGO, UNIDADE, DESCRICAO FROM SPED_UNIDADE WHERE FK_SPED = ? "
                                                  "ORDER BY UNIDADE, CODIGO"),
                                   {sped});
        while (q.next()) {
            // Products point to their unit by the code of its row, while register 0200 needs the
            // unit's text, so the map is filled in the same pass that writes 0190.
            unidades.insert(q.value(0).toInt(), Texto(q, 1));
            m_escritor.Novo(QStringLiteral("0190")).Campo("UNID", Texto(q, 1)).Campo("DESCR", Texto(q, 2));
        }
    }
    // The other units each product was moved in by this run's items.
    QHash<int, QStringList> outras;
    {
        // DISTINCT reduces many items in the same unit to one entry for each product, and so to
        // one 0220 later. Items without a unit drop out through the inner join.
        QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                                   QStringLiteral("SELECT DISTINCT I.FK_PRODUTO, U.UNIDADE FROM SPED_C170 I JOIN SPED_C100 C ON "
                                                  "C.CODIGO = I.FK_C100 JOIN SPED_UNIDADE U ON U.CODIGO = I.FK_UNIDADE "
                                                  "WHERE C.FK_SPED = ? ORDER BY 1, 2"),
                                   {sped});
        while (q.next()) {
            const QString u = Texto(q, 1);
            if (!u.isEmpty()) outras[q.value(0).toInt()] << u;
        }
    }
    QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT FK_PRODUTO, DESCRICAO, COD_BARRA, FK_UNIDADE, TIPO_ITEM, COD_NCM FROM "
                                              "SPED_PRODUTOS WHERE FK_SPED = ? ORDER BY FK_PRODUTO, CODIGO"),
                               {sped});
    // The item types accepted in 0200. Just the first two characters of the staged value are
    // compared, so "04 - X" counts as "04"; a value outside the list becomes "00".
    static const QStringList kTipos = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                       QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"),
                                       QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("99")};
    while (q.next()) {
        const int produto = q.value(0).toInt();
        QString barra = Texto(q, 2);
        const QString b = barra.toUpper();
        // NF-e documents carry this text for products without a bar code; the field is left empty
        // instead.
        if (b == QLatin1String("SEM GTIN") || b == QLatin1String("SEMGTIN")) barra.clear();
        // A NULL unit and a code not staged in this run both give an empty text.
        const QString unidade = q.value(3).isNull() ? QString() : unidades.value(q.value(3).toInt());
        const QString tipo = Texto(q, 4).left(2);
        TRegistroEFD& r = m_escritor.Novo(QStringLiteral("0200"))
                              .Campo("COD_ITEM", QString::number(produto))
                              .Campo("DESCR_ITEM", SemAcentos(Texto(q, 1)))
                              .Campo("COD_BARRA", barra)
                              .Campo("UNID_INV", unidade)
                              .Campo("TIPO_ITEM", kTipos.contains(tipo) ? tipo : QStringLiteral("00"))
                              .Campo("COD_NCM", Texto(q, 5));
        // A conversion is stated relative to the stock unit, so a product without one gets its
        // 0200 but no 0220.
        if (unidade.isEmpty()) continue;
        // The stock unit itself is skipped: a product kept in UN and moved in UN and CX gets one
        // 0220, for CX. Passing r ties the register to this product's 0200, so r must stay valid
        // while the children are added.
        for (const QString& u : outras.value(produto))
            if (u != unidade) m_escritor.Novo(QStringLiteral("0220"), r).Campo("UNID_CONV", u).Campo("FAT_CONV", Currency::fromInt(1));
    }
}

// ---------------------------------------------------------------------------------------------
// Block C

void TGeracaoSpedFiscal::GeraBlocoC()
{
    if (Opcoes.SemMovimento) return; // C001 "1" from the writer
    const int sped = m_sped.CodSped;
    m_escritor.Novo(QStringLiteral("C001"));

    // All items of the run are read in one query and grouped by document, and the totals below
    // likewise, so the loop over documents needs no further queries.
    QHash<int, std::vector<TItemC170>> itens;
    {
        // The LEFT JOIN keeps an item whose unit is not found; it goes out with a blank UNID.
        // UNIDADE_TXT is an alias so that the text cannot be mistaken for a column brought in by
        // I.*.
        QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                                   QStringLiteral("SELECT I.*, U.UNIDADE AS UNIDADE_TXT FROM SPED_C170 I JOIN SPED_C100 C ON "
                                                  "C.CODIGO = I.FK_C100 LEFT JOIN SPED_UNIDADE U ON U.CODIGO = I.FK_UNIDADE "
                                                  "WHERE C.FK_SPED = ? ORDER BY I.FK_C100, I.FK_PRODUTO, I.CODIGO"),
                                   {sped});
        TColunas c(q);
        while (q.next()) {
            TItemC170 i;
            i.produto = q.value(c("FK_PRODUTO")).toInt();
            i.descricao = Texto(q, c("DESCRICAO"));
            i.unidade = Texto(q, c("UNIDADE_TXT"));
            i.cst = Texto(q, c("CST_ICMS"));
            i.cfop = Texto(q, c("CFOP"));
            i.cstIpi = Texto(q, c("CST_IPI"));
            i.cstPis = Texto(q, c("CST_PIS"));
            i.cstCofins = Texto(q, c("CST_COFINS"));
            i.qtd = Valor(q, c("QTD"));
            i.vlItem = Valor(q, c("VL_ITEM"));
            i.vlDesc = Valor(q, c("VL_DESC"));
            i.bcIcms = Valor(q, c("VL_BC_ICMS"));
            i.aliqIcms = Valor(q, c("ALIQ_ICM"));
            i.vlIcms = Valor(q, c("VL_ICMS"));
            i.bcSt = Valor(q, c("VL_BC_ICMS_ST"));
            i.aliqSt = Valor(q, c("ALIQ_ST"));
            i.vlSt = Valor(q, c("VL_ICMS_ST"));
            i.bcIpi = Valor(q, c("VL_BC_IPI"));
            i.aliqIpi = Valor(q, c("ALIQ_IPI"));
            i.vlIpi = Valor(q, c("VL_IPI"));
            i.bcPis = Valor(q, c("VL_BC_PIS"));
            i.aliqPis = Valor(q, c("ALIQ_PIS_PERC"));
            i.vlPis = Valor(q, c("VL_PIS"));
            i.bcCofins = Valor(q, c("VL_BC_COFINS"));
            i.aliqCofins = Valor(q, c("ALIQ_COFINS_PERC"));
            i.vlCofins = Valor(q, c("VL_COFINS"));
            itens[q.value(c("FK_C100")).toInt()].push_back(std::move(i));
        }
    }
    QHash<int, std::vector<TTotalC190>> totais;
    {
        QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                                   QStringLiteral("SELECT G.FK_C100, G.CST_ICMS, G.CFOP, G.ALIQ_ICMS, G.VL_OPR, G.VL_BC_ICMS, "
                                                  "G.VL_ICMS, G.VL_BC_ICMS_ST, G.VL_ICMS_ST, G.VL_RED_BC, G.VL_IPI FROM SPED_C190 G "
                                                  "JOIN SPED_C100 C ON C.CODIGO = G.FK_C100 WHERE C.FK_SPED = ? "
                                                  "ORDER BY G.FK_C100, G.CST_ICMS, G.CFOP, G.ALIQ_ICMS, G.CODIGO"),
                                   {sped});
        while (q.next()) {
            // Filled by position: columns 1 to 10 of the query go to the fields of TTotalC190 in
            // the order they are declared. A column added in the middle would shift the amounts
            // after it without a compile error.
            TTotalC190 t{Texto(q, 1), Texto(q, 2), Valor(q, 3), Valor(q, 4), Valor(q, 5),
                         Valor(q, 6), Valor(q, 7), Valor(q, 8), Valor(q, 9), Valor(q, 10)};
            totais[q.value(0).toInt()].push_back(std::move(t));
        }
    }

    // A staged situation outside this list is written as "00".
    static const QStringList kSituacoes = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                                           QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
                                           QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")};
    // Situations in which a document without totals still gets a zero C190, written at the end of
    // the loop; 02, 03 and 04 go without one.
    static const QStringList kComPlaceholder = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("05"),
                                                QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")};
    // IPI codes accepted for the items. Another code, such as the "50" a supplier uses for its own
    // exit, is written as "49".
    static const QStringList kCstIpi = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                        QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("49")};

    QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT * FROM SPED_C100 WHERE FK_SPED = ? ORDER BY IND_OPER, NUM_DOC, CODIGO"), {sped});
    TColunas c(q);
    while (q.next()) {
        const QString mod = Texto(q, c("COD_MOD"));
        // Documents of other models may be staged under the same run; they are passed over with
        // their items and totals.
        if (!EhModeloBlocoC(mod)) continue;
        const int codigo = q.value(c("CODIGO")).toInt();
        const QString operStaged = Texto(q, c("IND_OPER"));
        const QString emitStaged = Texto(q, c("IND_EMIT"));
        // Documents of these models are always written as exits and without a participant,
        // whatever was staged.
        const bool consumidor = mod == QLatin1String("65") || mod == QLatin1String("02") || mod == QLatin1String("2D");
        QString sit = Texto(q, c("COD_SIT"));
        if (!kSituacoes.contains(sit)) sit = QStringLiteral("00");
        // In these two situations C100 identifies the document but carries neither participant nor
        // amounts.
        const bool semValores = sit == QLatin1String("02") || sit == QLatin1String("04");

        QString ser = Texto(q, c("SER"));
        const QString chave = Texto(q, c("CHV_NFE"));
        // The 44-digit access key holds the series in its digits 23 to 25, and the key prevails
        // over the staged series. With "001" in the key, a staged "1" is equal as a number and
        // keeps its text, while "2" or a text that is no number becomes "1". An empty series stays
        // empty.
        if (chave.size() == 44 && !ser.isEmpty()) {
            bool ok1 = false, ok2 = false;
            const int serChave = chave.mid(22, 3).toInt(&ok1);
            const int serStaged = ser.toInt(&ok2);
            if (ok1 && (!ok2 || serChave != serStaged)) ser = QString::number(serChave);
        }
        // Padded with zeros to at least eight digits below: 1234 goes out as "00001234", and a
        // longer number keeps all its digits.
        const QVariant num = q.value(c("NUM_DOC"));
        TRegistroEFD& r = m_escritor.Novo(QStringLiteral("C100"));
        r.Campo("IND_OPER", operStaged == QLatin1String("1") || consumidor ? "1" : "0")
            .Campo("IND_EMIT", emitStaged == QLatin1String("1") ? "1" : "0")
            .Campo("COD_PART", consumidor || semValores || q.value(c("FK_PARTICIPANTES")).isNull()
                                   ? QString()
                                   : QString::number(q.value(c("FK_PARTICIPANTES")).toLongLong()))
            .Campo("COD_MOD", mod)
            .Campo("COD_SIT", sit)
            .Campo("SER", ser)
            .Campo("NUM_DOC", QStringLiteral("%1").arg(num.toLongLong(), 8, 10, QLatin1Char('0')))
            .Campo("CHV_NFE", chave);
        // Dates that are NULL are not set at all, so the field stays empty.
        if (!q.value(c("DT_DOC")).isNull()) r.Campo("DT_DOC", q.value(c("DT_DOC")).toDate());
        if (!q.value(c("DT_E_S")).isNull()) r.Campo("DT_E_S", q.value(c("DT_E_S")).toDate());

        // value() returns a copy, which the const reference keeps alive until the end of this
        // pass; a document without items gives an empty list.
        const std::vector<TItemC170>& lista = itens.value(codigo);
        if (!semValores) {
            Currency somaItens;
            for (const TItemC170& i : lista) somaItens += i.vlItem;
            // The staged discount is added back, and the larger of this and the sum of the items
            // is written, so the goods total is not below its own items. With 90 staged, a
            // discount of 10 and items adding up to 100.01, VL_MERC is 100.01.
            const Currency merc = Valor(q, c("VL_MERC")) + Valor(q, c("VL_DESC"));
            r.Campo("VL_DOC", Valor(q, c("VL_DOC")))
                .Campo("IND_PGTO", "2")
                .Campo("VL_DESC", Valor(q, c("VL_DESC")))
                .Campo("VL_ABAT_NT", Valor(q, c("VL_ABAT_NT")))
                .Campo("VL_MERC", std::max(merc, somaItens))
                .Campo("IND_FRT", Texto(q, c("IND_FRT")))
                .Campo("VL_FRT", Valor(q, c("VL_FRETE")))
                .Campo("VL_SEG", Valor(q, c("VL_SEGURO")))
                .Campo("VL_OUT_DA", Valor(q, c("VL_OUT_DA")))
                .Campo("VL_BC_ICMS", Valor(q, c("VL_BC_ICMS")))
                .Campo("VL_ICMS", Valor(q, c("VL_ICMS")));
            // The layout leaves the ST, IPI, PIS and COFINS amounts of C100 blank for model 65, so
            // they are not set, not even to zero.
            if (mod != QLatin1String("65")) {
                r.Campo("VL_BC_ICMS_ST", Valor(q, c("VL_BC_ICMS_ST")))
                    .Campo("VL_ICMS_ST", Valor(q, c("VL_ICMS_ST")))
                    .Campo("VL_IPI", Valor(q, c("VL_IPI")))
                    .Campo("VL_PIS", Valor(q, c("VL_PIS")))
                    .Campo("VL_COFINS", Valor(q, c("VL_COFINS")))
                    .Campo("VL_PIS_ST", Valor(q, c("VL_PIS_ST")))
                    .Campo("VL_COFINS_ST", Valor(q, c("VL_COFINS_ST")));
            }
        }

        // The layout does not ask for the items of an NF-e the company issued itself, for which
        // C100 and C190 are enough. This covers exits only: an entry on the company's own NF-e
        // still lists its items.
        const bool saidaPropria = mod == QLatin1String("55") && operStaged == QLatin1String("1") && emitStaged == QLatin1String("0");
        if (mod != QLatin1String("65") && !saidaPropria) {
            // NUM_ITEM is counted afresh for each document, in the product order of the query, and
            // is not taken from the staged row.
            int n = 0;
            for (const TItemC170& i : lista) {
                // Without a positive rate, the base, rate and amount of the tax are all written as
                // zero, so no base appears without a rate. The CST is written in either case.
                const bool pis = i.aliqPis.raw() > 0;
                const bool cofins = i.aliqCofins.raw() > 0;
                m_escritor.Novo(QStringLiteral("C170"), r)
                    .Campo("NUM_ITEM", ++n)
                    .Campo("COD_ITEM", QString::number(i.produto))
                    .Campo("DESCR_COMPL", i.descricao)
                    .Campo("QTD", i.qtd)
                    .Campo("UNID", i.unidade)
                    .Campo("VL_ITEM", i.vlItem)
                    .Campo("VL_DESC", i.vlDesc)
                    .Campo("IND_MOV", "1")
                    .Campo("CST_ICMS", i.cst)
                    .Campo("CFOP", i.cfop)
                    .Campo("VL_BC_ICMS", i.bcIcms)
                    .Campo("ALIQ_ICMS", i.aliqIcms)
                    .Campo("VL_ICMS", i.vlIcms)
                    .Campo("VL_BC_ICMS_ST", i.bcSt)
                    .Campo("ALIQ_ST", i.aliqSt)
                    .Campo("VL_ICMS_ST", i.vlSt)
                    .Campo("CST_IPI", kCstIpi.contains(i.cstIpi) ? i.cstIpi : QStringLiteral("49"))
                    .Campo("VL_BC_IPI", i.bcIpi)
                    .Campo("ALIQ_IPI", i.aliqIpi)
                    .Campo("VL_IPI", i.vlIpi)
                    .Campo("CST_PIS", i.cstPis)
                    .Campo("VL_BC_PIS", pis ? i.bcPis : Currency())
                    .Campo("ALIQ_PIS", pis ? i.aliqPis : Currency())
                    .Campo("VL_PIS", pis ? i.vlPis : Currency())
                    .Campo("CST_COFINS", i.cstCofins)
                    .Campo("VL_BC_COFINS", cofins ? i.bcCofins : Currency())
                    .Campo("ALIQ_COFINS", cofins ? i.aliqCofins : Currency())
                    .Campo("VL_COFINS", cofins ? i.vlCofins : Currency())
                    .Campo("VL_ABAT_NT", Currency());
            }
        }

        // Totals are written for model 65 and for own NF-e exits as well, where no C170 stands
        // above them.
        const std::vector<TTotalC190>& soma = totais.value(codigo);
        for (const TTotalC190& t : soma) {
            m_escritor.Novo(QStringLiteral("C190"), r)
                .Campo("CST_ICMS", t.cst)
                .Campo("CFOP", t.cfop)
                .Campo("ALIQ_ICMS", t.aliq)
                .Campo("VL_OPR", t.vlOpr)
                .Campo("VL_BC_ICMS", t.bcIcms)
                .Campo("VL_ICMS", t.vlIcms)
                .Campo("VL_BC_ICMS_ST", t.bcSt)
                .Campo("VL_ICMS_ST", t.vlSt)
                .Campo("VL_RED_BC", t.vlRedBc)
                .Campo("VL_IPI", t.vlIpi);
        }
        // The layout expects at least one C190 under a document, so one without totals gets a line
        // of zeros, with CFOP 1949 for an entry and 5949 otherwise.
        if (soma.empty() && kComPlaceholder.contains(sit)) {
            m_escritor.Novo(QStringLiteral("C190"), r)
                .Campo("CST_ICMS", "090")
                .Campo("CFOP", operStaged == QLatin1String("0") ? "1949" : "5949")
                .Campo("ALIQ_ICMS", Currency())
                .Campo("VL_OPR", Currency())
                .Campo("VL_BC_ICMS", Currency())
                .Campo("VL_ICMS", Currency())
                .Campo("VL_BC_ICMS_ST", Currency())
                .Campo("VL_ICMS_ST", Currency())
                .Campo("VL_RED_BC", Currency())
                .Campo("VL_IPI", Currency());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Block E

void TGeracaoSpedFiscal::GeraBlocoE()
{
    const int sped = m_sped.CodSped;
    QSqlDatabase db = m_dados.Conexao();
    TE110Totais t = TSpedApuracao::ObterTotaisICMS(db, sped);
    // Comes from before this period, so it is looked up by company and start date and not by the
    // run code.
    t.SaldoCredorAnt = TSpedApuracao::ObterSaldoCredorAnterior(db, Opcoes.Empresa, Opcoes.DtIni);
    // A company under Simples Nacional pays its own ICMS through the DAS, so debits, credits and
    // the credit brought forward do not enter E110. The warning is composed before they are
    // cleared because it quotes them: debits of 500 and credits of 200 are named in the log and
    // reach the calculation as zero. The ST totals are read separately and keep their values.
    if (m_crt == 1) {
        if (t.Debitos.raw() > 0 || t.Creditos.raw() > 0)
            RegistrarPasso(QStringLiteral("AVISO: empresa Simples Nacional (CRT=1) com ICMS proprio destacado nos C190 (deb R$ ") +
                           Moeda(t.Debitos) + QStringLiteral(" / cred R$ ") + Moeda(t.Creditos) +
                           QStringLiteral("). No Simples o ICMS ") +
                           QStringLiteral("proprio e recolhido via DAS e NAO compoe o E110 - esses valores ") +
                           QStringLiteral("foram ZERADOS na apuracao. A ST (E200/E210) foi mantida. Revise com ") +
                           QStringLiteral("seu contador se algum lancamento desses deveria ser ICMS-ST."));
        t.Debitos = Currency();
        t.Creditos = Currency();
        t.SaldoCredorAnt = Currency();
    }
    // Has to follow the clearing above, since E110, E116 and the stored credit all take their
    // values from this result.
    const TE110Saldos s = TSpedApuracao::CalcularE110(t);
    {
        // The credit to carry is kept in the run's SPED row. It has its own transaction, so it
        // remains stored even if a later block fails and no file is written.
        TransacaoDados tr(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE SPED SET VL_SLD_CREDOR_TRANSPORTAR = ? WHERE CODIGO = ?"));
        q.addBindValue(s.VlSldCredorTransportar.toString(2));
        q.addBindValue(sped);
        if (!q.exec()) throw ErroBanco(q.lastError(), q.lastQuery());
        tr.Confirma();
    }
    const QString uf = Coluna(m_empresa, "UF");
    TE210TotaisUFs st = TSpedApuracao::ObterTotaisIcmsST_PorUF(db, sped, uf);

    m_escritor.Novo(QStringLiteral("E001"));
    m_escritor.Novo(QStringLiteral("E100")).Campo("DT_INI", Opcoes.DtIni).Campo("DT_FIN", Opcoes.DtFim);
    m_escritor.Novo(QStringLiteral("E110"))
        .Campo("VL_TOT_DEBITOS", s.VlTotDebitos)
        .Campo("VL_AJ_DEBITOS", s.VlAjDebitos)
        .Campo("VL_TOT_AJ_DEBITOS", s.VlTotAjDebitos)
        .Campo("VL_ESTORNOS_CRED", s.VlEstornosCred)
        .Campo("VL_TOT_CREDITOS", s.VlTotCreditos)
        .Campo("VL_AJ_CREDITOS", s.VlAjCreditos)
        .Campo("VL_TOT_AJ_CREDITOS", s.VlTotAjCreditos)
        .Campo("VL_ESTORNOS_DEB", s.VlEstornosDeb)
        .Campo("VL_SLD_CREDOR_ANT", s.VlSldCredorAnt)
        .Campo("VL_SLD_APURADO", s.VlSldApurado)
        .Campo("VL_TOT_DED", s.VlTotDed)
        .Campo("VL_ICMS_RECOLHER", s.VlIcmsRecolher)
        .Campo("VL_SLD_CREDOR_TRANSPORTAR", s.VlSldCredorTransportar)
        .Campo("DEB_ESP", s.DebEsp);
    // The adjustments go between E110 and E116, following the order of the layout.
    GeraAjustesE111();
    GeraAjustesE115();

    // An obligation to pay is written only when there is something to pay; with a zero or credit
    // balance there is no E116.
    if (s.VlIcmsRecolher.raw() > 0) {
        const QString codRec = TSpedConfig::ObterCodRecICMS(m_config, uf);
        // A blank revenue code warns without stopping: E116 is written all the same, with the
        // field empty.
        if (codRec.isEmpty())
            RegistrarPasso(QStringLiteral("AVISO IMPORTANTE: SPED tem saldo devedor de ICMS R$ ") + Moeda(s.VlIcmsRecolher) +
                           QStringLiteral(" mas ") + QStringLiteral("SPED_CONFIG.COD_REC_DEB_ICMS NAO esta cadastrado. ") +
                           QStringLiteral("O E116 sera gerado SEM COD_REC e o PVA REJEITA. ") +
                           QStringLiteral("Solucao: cadastre o codigo da Tabela 5.4 da SEFAZ ") +
                           QStringLiteral("do estado (ex.: GO=1023, BA=7026 etc.) via SQL: ") +
                           QStringLiteral("UPDATE SPED_CONFIG SET COD_REC_DEB_ICMS='xxxx' ") +
                           QStringLiteral("WHERE FK_EMPRESA=") + QString::number(Opcoes.Empresa) +
                           QStringLiteral(". Confirme o codigo correto com seu contador."));
        // addMonths keeps the day or shortens it, so UltimoDia is needed to reach the month's end:
        // a period ending on 28 February 2025 gives 28 March, then 31 March. The reference month
        // comes from the start of the period, "022025" here.
        const QDate mesSeguinte = Opcoes.DtFim.addMonths(1);
        m_escritor.Novo(QStringLiteral("E116"))
            .Campo("COD_OR", "000")
            .Campo("VL_OR", s.VlIcmsRecolher)
            .Campo("DT_VCTO", UltimoDia(mesSeguinte))
            .Campo("COD_REC", codRec)
            .Campo("TXT_COMPL", QStringLiteral("Apuração mensal - saldo devedor de ICMS"))
            .Campo("MES_REF", Opcoes.DtIni.toString(QStringLiteral("MMyyyy")));
    }

    for (const TE210TotaisUF& e : st) {
        // The comparison with the company's state decides whether the credit brought forward is
        // used, and it ignores case so that "go" and "GO" are the same state.
        const TE210Valores v = CalcularE210(e.Totais, e.UF.compare(uf, Qt::CaseInsensitive) == 0);
        TRegistroEFD& e200 = m_escritor.Novo(QStringLiteral("E200"));
        e200.Campo("UF", e.UF).Campo("DT_INI", Opcoes.DtIni).Campo("DT_FIN", Opcoes.DtFim);
        // Returns, reimbursements, adjustments and deductions are written as zero. With no
        // deductions, the debit balance and the tax to pay are the same amount.
        m_escritor.Novo(QStringLiteral("E210"), e200)
            .Campo("IND_MOV_ST", v.Movimento ? "1" : "0")
            .Campo("VL_SLD_CRED_ANT_ST", v.SldCredAnt)
            .Campo("VL_DEVOL_ST", Currency())
            .Campo("VL_RESSARC_ST", Currency())
            .Campo("VL_OUT_CRED_ST", v.OutCred)
            .Campo("VL_AJ_CREDITOS_ST", Currency())
            .Campo("VL_RETENCAO_ST", v.Retencao)
            .Campo("VL_OUT_DEB_ST", Currency())
            .Campo("VL_AJ_DEBITOS_ST", Currency())
            .Campo("VL_SLD_DEV_ANT_ST", v.SldDevAnt)
            .Campo("VL_DEDUCOES_ST", Currency())
            .Campo("VL_ICMS_RECOL_ST", v.IcmsRecol)
            .Campo("VL_SLD_CRED_ST_TRANSPORTAR", v.CredTransportar)
            .Campo("DEB_ESP_ST", Currency());
    }

    // The IPI period is opened for industrial companies alone, the same setting that gives
    // IND_ATIV "0" in register 0000.
    if (Coluna(m_config, "IND_ATIV").compare(QLatin1String("I"), Qt::CaseInsensitive) == 0)
        m_escritor.Novo(QStringLiteral("E500")).Campo("IND_APUR", "0").Campo("DT_INI", Opcoes.DtIni).Campo("DT_FIN", Opcoes.DtFim);
}

void TGeracaoSpedFiscal::GeraAjustesE111()
{
    QSqlQuery q(m_dados.Conexao());
    // Must be set before the query runs; rows are read once, from first to last.
    q.setForwardOnly(true);
    // Decimals arrive as text and not as binary floating point, so the amounts reach Currency
    // without rounding.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT COD_AJ_APUR, DESCR_COMPL_AJ, VL_AJ, COD_PART, COD_MOD, SER, SUB, NUM_DOC, DT_DOC, COD_ITEM "
                             "FROM SPED_AJUSTES WHERE FK_SPED = ? AND REG = 'E111' ORDER BY CODIGO"));
    q.addBindValue(m_sped.CodSped);
    // A failed read does not stop the run: the cause goes to the diagnostics, no E111 or E113 is
    // written and block E continues.
    if (!q.exec()) {
        m_sped.RegistraDiagnostico(QStringLiteral("E111: ajustes não lidos: ") + q.lastError().text());
        return;
    }
    while (q.next()) {
        TRegistroEFD& r = m_escritor.Novo(QStringLiteral("E111"))
                              .Campo("COD_AJ_APUR", Texto(q, 0))
                              .Campo("DESCR_COMPL_AJ", Texto(q, 1))
                              .Campo("VL_AJ_APUR", Valor(q, 2));
        // E113 identifies the document behind an adjustment, so it is written when the row has a
        // model or a number. The row holds one amount, which serves both the adjustment and its
        // document.
        if (Texto(q, 4).isEmpty() && Texto(q, 7).isEmpty()) continue;
        TRegistroEFD& d = m_escritor.Novo(QStringLiteral("E113"), r)
                              .Campo("COD_PART", Texto(q, 3))
                              .Campo("COD_MOD", Texto(q, 4))
                              .Campo("SER", Texto(q, 5))
                              .Campo("SUB", Texto(q, 6))
                              .Campo("NUM_DOC", Texto(q, 7))
                              .Campo("COD_ITEM", Texto(q, 9))
                              .Campo("VL_AJ_ITEM", Valor(q, 2));
        // Set apart from the chain above so that a NULL date leaves the field empty.
        if (!q.value(8).isNull()) d.Campo("DT_DOC", q.value(8).toDate());
    }
}

void TGeracaoSpedFiscal::GeraAjustesE115()
{
    QSqlQuery q(m_dados.Conexao());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT COD_AJ_APUR, VL_AJ, DESCR_COMPL_AJ FROM SPED_AJUSTES WHERE FK_SPED = ? AND REG = 'E115' "
                             "ORDER BY CODIGO"));
    q.addBindValue(m_sped.CodSped);
    // Treated as in GeraAjustesE111: the failure is noted in the diagnostics and E115 is left out.
    if (!q.exec()) {
        m_sped.RegistraDiagnostico(QStringLiteral("E115: ajustes não lidos: ") + q.lastError().text());
        return;
    }
    while (q.next())
        m_escritor.Novo(QStringLiteral("E115"))
            .Campo("COD_INF_ADIC", Texto(q, 0))
            .Campo("VL_INF_ADIC", Valor(q, 1))
            .Campo("DESCR_COMPL_AJ", Texto(q, 2));
}

// ---------------------------------------------------------------------------------------------
// Block 1

bool TGeracaoSpedFiscal::Possui1601()
{
    // Without the card setting or a run code there is nothing to look for, and the table is not
    // queried.
    if (Coluna(m_config, "IND_CART") != QLatin1String("S") || m_sped.CodSped <= 0) return false;
    QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT COUNT(*) FROM SPED_1601 WHERE FK_SPED = ?"), {m_sped.CodSped});
    return q.next() && q.value(0).toInt() > 0;
}

void TGeracaoSpedFiscal::GeraBlocoB1()
{
    // A blank setting, or one the record does not have, is declared as "N"; other values go out in
    // upper case as they are.
    auto ind = [&](const char* coluna) {
        const QString v = Coluna(m_config, coluna).toUpper();
        return v.isEmpty() ? QStringLiteral("N") : v;
    };
    QString cart = ind("IND_CART");
    // "S" announces 1601 registers, so it is lowered to "N" when none are staged. This is the same
    // count that Possui1601 makes, which keeps the indicator in step with what GeraSped writes
    // afterwards.
    if (cart == QLatin1String("S")) {
        QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT COUNT(*) FROM SPED_1601 WHERE FK_SPED = ?"),
                                   {m_sped.CodSped});
        if (!q.next() || q.value(0).toInt() == 0) cart = QStringLiteral("N");
    }
    m_escritor.Novo(QStringLiteral("1001"));
    m_escritor.Novo(QStringLiteral("1010"))
        .Campo("IND_EXP", ind("IND_EXP"))
        .Campo("IND_CCRF", ind("IND_CCRF"))
        .Campo("IND_COMB", ind("IND_COMB"))
        .Campo("IND_USINA", ind("IND_USINA"))
        .Campo("IND_VA", ind("IND_VA"))
        .Campo("IND_EE", ind("IND_EE"))
        .Campo("IND_CART", cart)
        .Campo("IND_FORM", ind("IND_FORM"))
        .Campo("IND_AER", ind("IND_AER"))
        .Campo("IND_GIAF1", "N")
        .Campo("IND_GIAF3", "N")
        .Campo("IND_GIAF4", "N")
        .Campo("IND_REST_RESSARC_COMPL_ICMS", "N");
}

void TGeracaoSpedFiscal::Gera1601()
{
    QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT COD_PART_IP, TOT_VS, TOT_ISS, TOT_OUTROS FROM SPED_1601 WHERE FK_SPED = ? "
                                              "ORDER BY CODIGO"),
                               {m_sped.CodSped});
    while (q.next()) {
        const QString texto = Texto(q, 0);
        bool ok = false;
        // The code is written back as a plain number, so "003123" goes out as "3123".
        const qlonglong codigo = texto.toLongLong(&ok);
        // An empty or non-numeric code ends the whole run. Nothing has been saved by then, and
        // cxGerarClick reports the message.
        if (!ok)
            throw EFiscException(QStringLiteral("'%1' não é um código de participante válido no registro 1601.").arg(texto));
        m_escritor.Novo(QStringLiteral("1601"))
            .Campo("COD_PART_IP", QString::number(codigo))
            .Campo("COD_PART_IT", QString())
            .Campo("TOT_VS", Valor(q, 1))
            .Campo("TOT_ISS", Valor(q, 2))
            .Campo("TOT_OUTROS", Valor(q, 3));
    }
}

// ---------------------------------------------------------------------------------------------
// Block H

void TGeracaoSpedFiscal::GeraBlocoH()
{
    // Without the inventory option the block goes without data (H001 "1" from the writer).
    if (!Opcoes.Inventario || Opcoes.SemMovimento) return;
    // Opcoes.Motivo counts from 0 and the layout's reasons from "01": 0 gives "01" and 4 gives
    // "05". Values outside the range are brought to the nearest end, so -1 gives "01" and 9 gives
    // "05".
    const QString motivo = QStringLiteral("%1").arg(std::clamp(Opcoes.Motivo, 0, 4) + 1, 2, 10, QLatin1Char('0'));
    // The same default the constructor uses, for when the screen leaves the date empty or invalid.
    const QDate data = Opcoes.DtInventario.isValid() ? Opcoes.DtInventario : DataInventarioPadrao(Opcoes.DtIni, Opcoes.DtFim);
    QSqlQuery h = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT FIRST 1 CODIGO, VL_INV FROM SPED_H005 WHERE FK_SPED = ? ORDER BY CODIGO"),
                               {m_sped.CodSped});
    m_escritor.Novo(QStringLiteral("H001"));
    // The option was chosen but no inventory was staged: the block declares a stock of zero on
    // that date, with no items.
    if (!h.next()) {
        m_escritor.Novo(QStringLiteral("H005")).Campo("DT_INV", data).Campo("VL_INV", Currency()).Campo("MOT_INV", motivo);
        return;
    }
    // Items belong to this header row and not directly to the run, so they are fetched by its
    // code.
    const int cabecalho = h.value(0).toInt();
    TRegistroEFD& r = m_escritor.Novo(QStringLiteral("H005"))
                          .Campo("DT_INV", data)
                          .Campo("VL_INV", Valor(h, 1))
                          .Campo("MOT_INV", motivo);
    QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT FK_PRODUTO, FK_UNIDADE, QTD, VL_UNIT, VL_ITEM, COD_CTA, CST_ICMS, BC_ICMS, "
                                              "VL_ICMS FROM SPED_H010 WHERE FK_H005 = ? ORDER BY CODIGO"),
                               {cabecalho});
    // The layout asks for the ICMS details of each item when the inventory has a reason other than
    // "01", the one taken at the end of the period. With "02", each H010 is followed by its H020.
    const bool comH020 = motivo != QLatin1String("01");
    while (q.next()) {
        // IND_PROP "0" declares each item as the company's own and in its possession. The
        // reference is kept as the parent of the H020 below.
        TRegistroEFD& i = m_escritor.Novo(QStringLiteral("H010"), r)
                              .Campo("COD_ITEM", QString::number(q.value(0).toLongLong()))
                              .Campo("UNID", Texto(q, 1))
                              .Campo("QTD", Valor(q, 2))
                              .Campo("VL_UNIT", Valor(q, 3))
                              .Campo("VL_ITEM", Valor(q, 4))
                              .Campo("IND_PROP", "0")
                              .Campo("COD_CTA", Texto(q, 5));
        if (comH020)
            m_escritor.Novo(QStringLiteral("H020"), i)
                .Campo("CST_ICMS", Texto(q, 6))
                .Campo("BC_ICMS", Valor(q, 7))
                .Campo("VL_ICMS", Valor(q, 8));
    }
}
