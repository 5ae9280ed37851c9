/*
 * Fills the SPED staging tables from purchases, invoices, people and products, and lets one
 * computer at a time do so. ApagaRegistro takes the claim and clears the tables; the Importa
 * methods then copy the rows of a period, using the Garantir methods to add what those rows refer
 * to. They share maps of what is already staged for one CodSped and company, so a repeat needs no
 * insert, and ProximoCodigo numbers new rows from memory, which relies on the claim being held.
 * LiberarGeracao, also run by the destructor, ends the claim.
 */
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"

#include "backoffice/fiscalfiles/sped/SpedConfig.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/dados/Dados.h"
#include "common/db/FbCliente.h"
#include "backoffice/fiscalfiles/sped/dados/ConsultaSped.h"
#include "common/db/TransacaoDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A query on `db` that reads NUMERIC columns exactly, run with positional bindings.

void Executar(QSqlQuery& q)
{
    // QSqlQuery reports a failure only through the return value, so it is turned into an exception
    // here; otherwise callers would go on to commit and cache a row that was not written.
    if (!q.exec()) throw ErroBanco(q.lastError(), q.lastQuery());
}

QString Txt(const QSqlQuery& q, const char* coluna)
{
    // NULL and a column name absent from the query both come back as an empty string, so callers
    // test for empty only.
    return q.value(QString::fromLatin1(coluna)).toString().trimmed();
}

Currency Val(const QSqlQuery& q, const char* coluna)
{
    return Currency::fromVariant(q.value(QString::fromLatin1(coluna)));
}

// The tax number without blanks, "(", ")", ",", "-", ".", "/".
QString LimpaDocumento(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (const QChar c : s)
        if (!c.isSpace() && c != u'(' && c != u')' && c != u',' && c != u'-' && c != u'.' && c != u'/') r.append(c);
    return r;
}

QVariant Nulo(const QString& s)
{
    // Binds a typed NULL instead of an empty string, so that optional columns hold no value rather
    // than a blank one.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// ApagaRegistro empties these tables whole, with no filter on company or CodSped. SPED_1601 is not
// listed because its clearing depends on the settings.
const char* const kTabelasStaging[] = {"SPED_PRODUTOS", "SPED_PARTICIPANTES", "SPED_UNIDADE", "SPED_H005",
                                       "SPED_H010",     "SPED_C190",          "SPED_C170",    "SPED_C100"};

} // namespace

// The message shows a placeholder when the name is empty, while m_computador keeps the name
// exactly as it was passed in.
ESpedEmUso::ESpedEmUso(const QString& computador)
    : EFiscException(QStringLiteral("A geração do SPED está em andamento no computador %1.\r\n"
                                    "Aguarde o término da geração antes de começar outra.")
                         .arg(computador.isEmpty() ? QStringLiteral("(não identificado)") : computador)),
      m_computador(computador)
{}

// Member order matters: members are destroyed in reverse, so the transaction goes before the
// connection it runs on.
struct TDadosSped::TTrava
{
    FbConexao conexao;
    std::unique_ptr<FbTransacao> transacao;
};

QString TDadosSped::Digitos(const QString& texto)
{
    // Only blanks and separators are dropped, so letters stay: "12.3-A" gives "123A".
    return LimpaDocumento(texto);
}

TDadosSped::TDadosSped(TDados& dados) : m_dados(dados)
{
    ArquivoDiagnostico = m_dados.PastaExe() + QStringLiteral("Sped/sped_diag.log");
}

TDadosSped::~TDadosSped()
{
    LiberarGeracao();
}

// ---------------------------------------------------------------------------------------------
// The claim: row 1 of SPED_LOCK held by an open transaction of a connection of its own for the
// whole run (a crash releases it with the connection); row 2 names the computer holding it.

void TDadosSped::ReivindicarGeracao()
{
    // Makes a repeated call harmless: a caller that already holds the claim keeps it, so
    // ApagaRegistro can call this without knowing whether the run has claimed before.
    if (m_trava) return;
    auto trava = std::make_unique<TTrava>();
    // A second connection with the main one's parameters keeps the lock apart from the ordinary
    // work, whose commits on the main connection would otherwise end it.
    trava->conexao.Abrir(FbParametros::De(m_dados.Conexao()));
    FbTransacao::Opcoes o;
    o.espera = false; // held elsewhere: refused at once
    trava->transacao = std::make_unique<FbTransacao>(trava->conexao, o);
    trava->transacao->Iniciar();
    try {
        // This write is left uncommitted on purpose. The pending change to row 1 is the lock
        // itself, and another station that tries the same statement gets a conflict.
        trava->transacao->Executar(QStringLiteral(
            "UPDATE OR INSERT INTO SPED_LOCK (ID, INICIO) VALUES (1, CURRENT_TIMESTAMP) MATCHING (ID)"));
    } catch (const FbErro& e) {
        trava->transacao->Rollback();
        // Only a lock conflict means that somebody else is generating; any other database error
        // goes up unchanged.
        if (!e.EhConflitoDeTrava()) throw;
        QString computador;
        try {
            // Read over the main connection, because the holder commits row 2 while row 1 stays
            // pending in its own transaction.
            QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT COMPUTADOR FROM SPED_LOCK WHERE ID = 2"));
            if (q.next()) computador = q.value(0).toString().trimmed();
        } catch (const std::exception&) {
            computador.clear(); // the message goes out without the name
        }
        throw ESpedEmUso(computador);
    }
    // Row 2 is committed straight away in a separate transaction, since other stations could not
    // read the computer name from an uncommitted row.
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q(m_dados.Conexao());
    q.prepare(QStringLiteral("UPDATE OR INSERT INTO SPED_LOCK (ID, COMPUTADOR, FK_USUARIO, INICIO) "
                             "VALUES (2, ?, ?, ?) MATCHING (ID)"));
    q.addBindValue(TAmbiente::Atual().NomeComputador().left(100));
    q.addBindValue(m_dados.idUsuario);
    q.addBindValue(TAmbiente::Atual().Agora());
    Executar(q);
    t.Confirma();
    // Stored last, so that m_trava is set only once both rows are written. If naming the computer
    // fails, the exception leaves m_trava null and GeracaoReivindicada still answers false.
    m_trava = std::move(trava);
}

void TDadosSped::LiberarGeracao() noexcept
{
    if (!m_trava) return;
    try {
        // Rolling back is enough to free row 1, as its content carries no meaning. Row 2 stays as
        // it is and keeps the name of the last holder, which is why it alone does not tell that a
        // run is active.
        m_trava->transacao->Rollback();
        m_trava->transacao.reset();
        m_trava->conexao.Fechar();
    } catch (...) {
        IgnorarFalha(QStringLiteral("SPED"), QStringLiteral("liberar a geração"));
    }
    // Reached after a failure too, so the object never goes on believing it holds a claim it tried
    // to give up.
    m_trava.reset();
}

bool TDadosSped::GeracaoReivindicada() const
{
    return m_trava != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Settings

void TDadosSped::AbreConfiguracao(int Empresa)
{
    QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT FIRST 1 * FROM SPED_CONFIG WHERE FK_EMPRESA = ?"),
                           {Empresa});
    // With no settings row the record is left empty, and a missing company or a NULL CRT gives 0.
    // EhSimplesNacional reads that pair as "not loaded yet".
    m_config = q.next() ? q.record() : QSqlRecord();
    QSqlQuery e = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT CRT FROM EMPRESA WHERE CODIGO = ?"), {Empresa});
    m_crt = e.next() ? e.value(0).toInt() : 0;
}

bool TDadosSped::EhSimplesNacional()
{
    // Loads the current company's settings only if neither a settings row nor a CRT is present. A
    // company that has neither is therefore queried again on each call.
    if (m_config.isEmpty() && m_crt == 0) AbreConfiguracao(m_dados.Empresa(QStringLiteral("CODIGO")).toInt());
    return TSpedConfig::EhSimples(m_config, m_crt);
}

// ---------------------------------------------------------------------------------------------
// Clearing

bool TDadosSped::Apaga1601()
{
    // Prefers the settings already loaded and falls back to the first row of SPED_CONFIG when
    // AbreConfiguracao has not found or read one. With no row at all the answer is false and
    // SPED_1601 is kept.
    QSqlRecord r = m_config;
    if (r.isEmpty()) {
        QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT FIRST 1 IND_CART, CONFIG_1601 FROM SPED_CONFIG"));
        if (q.next()) r = q.record();
    }
    if (r.isEmpty()) return false;
    // A blank or NULL CONFIG_1601 counts as different from "M", so with IND_CART "S" the table is
    // cleared in that case too.
    return r.value(QStringLiteral("IND_CART")).toString().trimmed() == QLatin1String("S") &&
           r.value(QStringLiteral("CONFIG_1601")).toString().trimmed() != QLatin1String("M");
}

void TDadosSped::ApagaRegistro()
{
    ReivindicarGeracao(); // held elsewhere: raises before anything is cleared
    const bool limpa1601 = Apaga1601();
    // The deletes share one transaction and are confirmed together, so a failure in a later table
    // does not leave the earlier ones committed as cleared.
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q(m_dados.Conexao());
    for (const char* tabela : kTabelasStaging) {
        if (!q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela))))
            throw ErroBanco(q.lastError(), QLatin1String(tabela));
    }
    if (limpa1601 && !q.exec(QStringLiteral("DELETE FROM SPED_1601"))) throw ErroBanco(q.lastError(), "SPED_1601");
    t.Confirma();
    // Drops the mark of the cached maps, which still list the deleted rows. Otherwise the Garantir
    // methods would take those rows as present and skip the inserts.
    m_cacheSped = -1;
    RegistraDiagnostico(limpa1601 ? QStringLiteral("ApagaRegistro: tabelas de geração limpas, 1601 incluído")
                                  : QStringLiteral("ApagaRegistro: tabelas de geração limpas, 1601 mantido"));
}

// ---------------------------------------------------------------------------------------------
// Codes and the staged units and products of the generation

int TDadosSped::ProximoCodigo(const QString& tabela)
{
    auto it = m_proximo.find(tabela);
    // The database is asked once per table and the counter then runs in memory: if Numerador
    // returns 41, successive calls give 41, 42, 43. Two stations doing this at once would hand out
    // the same codes, hence the claim.
    if (it == m_proximo.end()) it = m_proximo.insert(tabela, m_dados.Numerador(tabela, QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), {}));
    return it.value()++;
}

void TDadosSped::CarregaStaging(int Empresa)
{
    // Cleared even when the maps below are still valid, so each import step asks Numerador again.
    m_proximo.clear(); // each step numbers from the tables as they are (the claim keeps others out)
    if (m_cacheSped == CodSped && m_cacheEmpresa == Empresa) return;
    m_unidades.clear();
    m_produtos.clear();
    m_cidades.clear();
    QSqlQuery u = ConsultaSped(m_dados.Conexao(),
                           QStringLiteral("SELECT CODIGO, UNIDADE FROM SPED_UNIDADE WHERE FK_SPED = ? AND FK_EMPRESA = ?"),
                           {CodSped, Empresa});
    while (u.next()) m_unidades.insert(u.value(1).toString().trimmed(), u.value(0).toInt());
    // Products are looked up by CodSped alone, while units and participants are also limited to
    // the company. The value kept is the code of the staged unit, not of the staged product.
    QSqlQuery p = ConsultaSped(m_dados.Conexao(),
                           QStringLiteral("SELECT FK_PRODUTO, FK_UNIDADE FROM SPED_PRODUTOS WHERE FK_SPED = ?"), {CodSped});
    while (p.next()) m_produtos.insert(p.value(0).toInt(), p.value(1).toInt());
    m_participantes.clear();
    QSqlQuery c = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT COD_PART, CODIGO FROM SPED_PARTICIPANTES WHERE FK_SPED = ? AND FK_EMPRESA = ?"),
                               {CodSped, Empresa});
    while (c.next()) m_participantes.insert(c.value(0).toString().trimmed(), c.value(1).toInt());
    // Marked only after the three reads succeed, so a read that throws makes the next call for
    // this pair load again instead of using half-filled maps.
    m_cacheSped = CodSped;
    m_cacheEmpresa = Empresa;
}

int TDadosSped::GarantirUnidade(const QString& unidade, int Empresa)
{
    const QString codigo = unidade.trimmed();
    // A blank unit is not staged and yields 0, which GarantirProduto then stores as the product's
    // unit.
    if (codigo.isEmpty()) return 0;
    if (m_cacheSped != CodSped || m_cacheEmpresa != Empresa) CarregaStaging(Empresa);
    const auto it = m_unidades.constFind(codigo);
    if (it != m_unidades.constEnd()) return it.value();
    QString descricao;
    QSqlQuery d = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT DESCRICAO FROM UNIDADE WHERE CODIGO = ?"), {codigo});
    if (d.next()) descricao = d.value(0).toString().trimmed();
    // A unit that is not registered, or has no description, is described by its own code: "KG" is
    // stored as "KG-KG", and with the description "QUILO" as "KG-QUILO".
    if (descricao.isEmpty()) descricao = codigo;
    const int novo = ProximoCodigo(QStringLiteral("SPED_UNIDADE"));
    QSqlQuery q(m_dados.Conexao());
    q.prepare(QStringLiteral("INSERT INTO SPED_UNIDADE (CODIGO, FK_SPED, UNIDADE, DESCRICAO, FK_EMPRESA, FK_USUARIO) "
                             "VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(novo);
    q.addBindValue(CodSped);
    q.addBindValue(codigo);
    q.addBindValue((codigo + QLatin1Char('-') + descricao).left(100));
    q.addBindValue(Empresa);
    q.addBindValue(m_dados.idUsuario);
    Executar(q);
    // Recorded after the insert has succeeded, so the map does not name a row that failed to be
    // written.
    m_unidades.insert(codigo, novo);
    return novo;
}

bool TDadosSped::GarantirProduto(int produto, int Empresa, const Currency& aliqIcms)
{
    if (m_cacheSped != CodSped || m_cacheEmpresa != Empresa) CarregaStaging(Empresa);
    // A product already staged is left untouched, so the rate passed in counts only for the call
    // that inserts it; a later call with another aliqIcms changes nothing.
    if (m_produtos.contains(produto)) return true;
    QSqlQuery p = ConsultaSped(m_dados.Conexao(),
                           QStringLiteral("SELECT DESCRICAO, CODBARRA, UNIDADE, TIPO, NCM FROM PRODUTO WHERE CODIGO = ?"),
                           {produto});
    // False means the code does not exist in PRODUTO; nothing has been staged at that point.
    if (!p.next()) return false;
    // The unit comes first because its staged code goes into the product row.
    const int unidade = GarantirUnidade(Txt(p, "UNIDADE"), Empresa);
    QSqlQuery q(m_dados.Conexao());
    q.prepare(QStringLiteral("INSERT INTO SPED_PRODUTOS (CODIGO, FK_SPED, FK_PRODUTO, FK_UNIDADE, DESCRICAO, COD_BARRA, "
                             "TIPO_ITEM, COD_NCM, ALIQ_ICMS, FK_EMPRESA, FK_USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(ProximoCodigo(QStringLiteral("SPED_PRODUTOS")));
    q.addBindValue(CodSped);
    q.addBindValue(produto);
    q.addBindValue(unidade);
    q.addBindValue(Txt(p, "DESCRICAO").left(120));
    q.addBindValue(Nulo(Txt(p, "CODBARRA").left(20)));
    q.addBindValue(Txt(p, "TIPO").left(2));
    q.addBindValue(Nulo(Txt(p, "NCM").left(10)));
    q.addBindValue(aliqIcms.toVariant());
    q.addBindValue(Empresa);
    q.addBindValue(m_dados.idUsuario);
    Executar(q);
    m_produtos.insert(produto, unidade);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Master data

int TDadosSped::CidadeEmpresa(int Empresa)
{
    auto it = m_cidades.constFind(Empresa);
    if (it != m_cidades.constEnd()) return it.value();
    QSqlQuery e = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT ID_CIDADE FROM EMPRESA WHERE CODIGO = ?"), {Empresa});
    const int cidade = e.next() ? e.value(0).toInt() : 0;
    // A company without a city is cached as 0 as well, so it is not looked up again for each
    // participant.
    m_cidades.insert(Empresa, cidade);
    return cidade;
}

// Expects a record with the PESSOA columns read below, and codPart not yet in m_participantes: it
// inserts without checking, which is left to the callers.
void TDadosSped::InserirParticipante(const QString& codPart, const QSqlRecord& pessoa, int Empresa)
{
    auto txt = [&](const char* c) { return pessoa.value(QString::fromLatin1(c)).toString().trimmed(); };
    const QString numero = LimpaDocumento(txt("CNPJ"));
    // Length alone decides the kind: 00.000.000/0000-00 has 18 characters and strips to 14, so it
    // goes to CNPJ. Anything else goes to CPF, cut to 11 characters, or NULL when blank.
    const bool cnpj = numero.size() == 14;
    const int cidade = pessoa.value(QStringLiteral("CODMUN")).toInt();
    const QString endereco = txt("ENDERECO");
    QSqlQuery q(m_dados.Conexao());
    // COD_PAIS and COMPLEMENTO are literals, so they take no binding: the values go from IE
    // straight to COD_MUN and from NUMERO straight to BAIRRO. A new column must be added at the
    // same position in both lists.
    q.prepare(QStringLiteral("INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, CNPJ, CPF, IE, COD_PAIS, "
                             "COD_MUN, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, FK_EMPRESA, FK_USUARIO) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, '1058', ?, ?, ?, NULL, ?, ?, ?)"));
    const int codigo = ProximoCodigo(QStringLiteral("SPED_PARTICIPANTES"));
    q.addBindValue(codigo);
    q.addBindValue(CodSped);
    q.addBindValue(codPart);
    q.addBindValue(txt("RAZAO").left(50));
    q.addBindValue(cnpj ? Nulo(numero) : Nulo(QString()));
    q.addBindValue(cnpj ? Nulo(QString()) : Nulo(numero.left(11)));
    // The state registration is kept only for a CNPJ; for any other document the column is NULL
    // even when PESSOA has a value.
    q.addBindValue(cnpj ? Nulo(LimpaDocumento(txt("IE")).left(20)) : Nulo(QString()));
    // A person without a valid city code takes the city of the company.
    q.addBindValue(cidade < 1 ? CidadeEmpresa(Empresa) : cidade);
    q.addBindValue(endereco.isEmpty() ? QStringLiteral("SEM ENDERE?O") : endereco.left(50));
    q.addBindValue(Nulo(txt("NUMERO").left(10)));
    q.addBindValue(Nulo(txt("BAIRRO").left(40)));
    q.addBindValue(Empresa);
    q.addBindValue(m_dados.idUsuario);
    Executar(q);
    m_participantes.insert(codPart, codigo);
}

bool TDadosSped::GarantirParticipante(const QString& prefixo, int pessoa, int Empresa)
{
    if (m_cacheSped != CodSped || m_cacheEmpresa != Empresa) CarregaStaging(Empresa);
    // The prefix is part of the key, so person 25 is "125" under prefix 1 and "225" under prefix
    // 2, and the same person can be staged once under each.
    const QString cod = prefixo + QString::number(pessoa);
    if (m_participantes.contains(cod)) return true;
    QSqlQuery p = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT CODIGO, CNPJ, IE, RAZAO, ENDERECO, NUMERO, BAIRRO, CODMUN FROM PESSOA "
                                              "WHERE CODIGO = ?"),
                               {pessoa});
    if (!p.next()) return false;
    InserirParticipante(cod, p.record(), Empresa);
    return true;
}

void TDadosSped::ImportaParticipante(const QDate& dtini, const QDate& dtfim, int Empresa)
{
    CarregaStaging(Empresa);
    static const QString kColunas =
        QStringLiteral("P.CODIGO, P.CNPJ, P.IE, P.RAZAO, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CODMUN");
    // Suppliers of closed purchases get prefix 1, clients of issued invoices 2, and people with
    // ADM = 'S' 3 whatever the period. Clients of invoices whose CFOP is of type 'E' also get 1.
    // UNION drops equal rows, so someone who is both a supplier and such a client comes out once
    // with prefix 1. The single arg() call fills each %1.
    const QString sql =
        QStringLiteral("SELECT DISTINCT '1' AS PREFIXO, %1 FROM COMPRA C JOIN PESSOA P ON P.CODIGO = C.FORNECEDOR "
                       "WHERE C.STATUS = 'F' AND C.MODELO IN ('01', '1B', '04', '55', '65') AND C.EMPRESA = ? "
                       "AND C.DTENTRADA BETWEEN ? AND ? "
                       "UNION SELECT DISTINCT '2', %1 FROM NFE_MASTER N JOIN PESSOA P ON P.CODIGO = N.ID_CLIENTE "
                       "WHERE N.SITUACAO = '2' AND N.FKEMPRESA = ? AND N.DATA_EMISSAO BETWEEN ? AND ? "
                       "UNION SELECT DISTINCT '3', %1 FROM PESSOA P WHERE P.ADM = 'S' "
                       "UNION SELECT DISTINCT '1', %1 FROM NFE_MASTER N JOIN PESSOA P ON P.CODIGO = N.ID_CLIENTE "
                       "JOIN CFOP F ON F.CODIGO = N.CFOP "
                       "WHERE N.SITUACAO = '2' AND N.ID_EMITENTE = ? AND N.DATA_EMISSAO BETWEEN ? AND ? AND F.TIPO = 'E'")
            .arg(kColunas);
    // Three groups of company and dates for four selects, since the one on ADM takes no parameter.
    QSqlQuery fonte = ConsultaSped(m_dados.Conexao(), sql, {Empresa, dtini, dtfim, Empresa, dtini, dtfim, Empresa, dtini, dtfim});
    TransacaoDados t(m_dados.Conexao());
    int n = 0;
    while (fonte.next()) {
        const QString cod = Txt(fonte, "PREFIXO") + Txt(fonte, "CODIGO");
        // Skips people staged before this call, for example by GarantirParticipante, which builds
        // the key in the same way.
        if (m_participantes.contains(cod)) continue;
        InserirParticipante(cod, fonte.record(), Empresa);
        ++n;
    }
    t.Confirma();
    RegistraDiagnostico(QStringLiteral("ImportaParticipante: %1 participantes").arg(n));
}

void TDadosSped::ImportaUNidade(const QDate& dtini, const QDate& dtfim, int Empresa)
{
    CarregaStaging(Empresa);
    QSqlQuery fonte = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT DISTINCT PR.UNIDADE FROM COMPRA_ITENS I "
                                              "JOIN COMPRA C ON C.ID = I.FK_COMPRA JOIN PRODUTO PR ON PR.CODIGO = I.FK_PRODUTO "
                                              "WHERE C.STATUS = 'F' AND C.EMPRESA = ? AND C.DTENTRADA BETWEEN ? AND ?"),
                               {Empresa, dtini, dtfim});
    // GarantirUnidade does not tell an insert from a hit, so the number added is taken from the
    // growth of the map.
    const int antes = m_unidades.size();
    TransacaoDados t(m_dados.Conexao());
    while (fonte.next()) GarantirUnidade(fonte.value(0).toString(), Empresa);
    t.Confirma();
    RegistraDiagnostico(QStringLiteral("ImportaUNidade: %1 unidades").arg(m_unidades.size() - antes));
}

void TDadosSped::ImportaProduto(const QDate& dtini, const QDate& dtfim, int Empresa, const QString& Tela)
{
    CarregaStaging(Empresa);
    QString sql = QStringLiteral("SELECT I.FK_PRODUTO FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA "
                                 "WHERE C.STATUS = 'F' AND C.EMPRESA = ? AND C.DTENTRADA BETWEEN ? AND ?");
    QVariantList params{Empresa, dtini, dtfim};
    // Only "P" adds the products of issued invoices and consumer sales; any other value stages
    // those of purchases alone.
    if (Tela.trimmed() == QLatin1String("P")) {
        sql += QStringLiteral(" UNION SELECT D.ID_PRODUTO FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE "
                              "WHERE N.SITUACAO = '2' AND N.ID_EMITENTE = ? AND N.DATA_EMISSAO BETWEEN ? AND ? "
                              "UNION SELECT D.ID_PRODUTO FROM NFCE_DETALHE D JOIN NFCE_MASTER N ON N.CODIGO = D.FKVENDA "
                              "WHERE N.SITUACAO = 'T' AND N.ID_EMITENTE = ? AND N.DATA_EMISSAO BETWEEN ? AND ?");
        // Same order as the placeholders just appended: one group for NFE_MASTER, one for
        // NFCE_MASTER.
        params << Empresa << dtini << dtfim << Empresa << dtini << dtfim;
    }
    QSqlQuery fonte = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT DISTINCT X.FK_PRODUTO FROM (%1) X").arg(sql), params);
    const int antes = m_produtos.size();
    TransacaoDados t(m_dados.Conexao());
    while (fonte.next())
        if (!fonte.value(0).isNull()) GarantirProduto(fonte.value(0).toInt(), Empresa);
    t.Confirma();
    RegistraDiagnostico(QStringLiteral("ImportaProduto: %1 produtos").arg(m_produtos.size() - antes));
}

void TDadosSped::ImportaInventario(const QDate& dtInventario, int Empresa)
{
    CarregaStaging(Empresa);
    const bool sn = EhSimplesNacional();
    // One row per movement, with the quantity in ENTRA or SAI and zero in the other. UNION ALL is
    // essential: plain UNION would merge two sales of the same product and quantity into one and
    // raise the balance. The dates use "<", so movements on the inventory date itself are left
    // out.
    const QString movimentos = QStringLiteral(
        "SELECT I.FK_PRODUTO AS PRODUTO, CAST(COALESCE(I.E_MEDIO, 0) AS NUMERIC(18,4)) AS ENTRA, "
        "CAST(0 AS NUMERIC(18,4)) AS SAI FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA "
        "WHERE C.STATUS = 'F' AND C.EHFISCAL = 'S' AND C.DTENTRADA < ? AND C.EMPRESA = ? "
        "UNION ALL SELECT D.ID_PRODUTO, CAST(0 AS NUMERIC(18,4)), CAST(COALESCE(D.QTD, 0) AS NUMERIC(18,4)) "
        "FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA "
        "WHERE M.SITUACAO = 'T' AND M.DATA_EMISSAO < ? AND M.FKEMPRESA = ? "
        "UNION ALL SELECT D.ID_PRODUTO, CAST(0 AS NUMERIC(18,4)), CAST(COALESCE(D.QTD, 0) AS NUMERIC(18,4)) "
        "FROM NFE_DETALHE D JOIN NFE_MASTER M ON M.CODIGO = D.FKNFE "
        "WHERE M.SITUACAO = '2' AND M.MOVIMENTO = 'S' AND M.DATA_EMISSAO < ? AND M.FKEMPRESA = ? "
        "UNION ALL SELECT D.ID_PRODUTO, CAST(COALESCE(D.QTD, 0) AS NUMERIC(18,4)), CAST(0 AS NUMERIC(18,4)) "
        "FROM NFE_DETALHE D JOIN NFE_MASTER M ON M.CODIGO = D.FKNFE "
        "WHERE M.SITUACAO = '2' AND M.MOVIMENTO = 'E' AND M.DATA_EMISSAO < ? AND M.FKEMPRESA = ?");
    // Entries of 10 and 5 with one sale of 3 give SALDO 12 and MOVIMENTOS 3. HAVING drops products
    // whose balance is zero or negative.
    const QString sql = QStringLiteral(
        "SELECT X.PRODUTO, P.DESCRICAO, P.PR_CUSTO, P.UNIDADE, P.CSTICMS, P.CSOSN, P.ALIQ_ICM, P.ORIGEM, "
        "SUM(X.ENTRA) - SUM(X.SAI) AS SALDO, COUNT(*) AS MOVIMENTOS FROM (%1) X JOIN PRODUTO P ON P.CODIGO = X.PRODUTO "
        "GROUP BY X.PRODUTO, P.DESCRICAO, P.PR_CUSTO, P.UNIDADE, P.CSTICMS, P.CSOSN, P.ALIQ_ICM, P.ORIGEM "
        "HAVING SUM(X.ENTRA) - SUM(X.SAI) > 0 ORDER BY P.DESCRICAO, X.PRODUTO")
                            .arg(movimentos);
    QSqlQuery fonte = ConsultaSped(m_dados.Conexao(), sql,
                               {dtInventario, Empresa, dtInventario, Empresa, dtInventario, Empresa, dtInventario, Empresa});
    // Checked before the header is written, so an inventory without balances leaves no SPED_H005
    // row behind. The row fetched here is the first item, which the loop below still has to use.
    if (!fonte.next()) {
        RegistraDiagnostico(QStringLiteral("ImportaInventario: nenhum saldo antes de %1").arg(dtInventario.toString(QStringLiteral("dd/MM/yyyy"))));
        return;
    }
    TransacaoDados t(m_dados.Conexao());
    // The header goes in first with value 0 because each item refers to its code, while the total
    // is known only after the loop.
    const int h005 = ProximoCodigo(QStringLiteral("SPED_H005"));
    {
        QSqlQuery h(m_dados.Conexao());
        h.prepare(QStringLiteral("INSERT INTO SPED_H005 (CODIGO, DT_INVE, VL_INV, FK_SPED, FK_EMPRESA, FK_USUARIO) "
                                 "VALUES (?, ?, 0, ?, ?, ?)"));
        h.addBindValue(h005);
        h.addBindValue(dtInventario);
        h.addBindValue(CodSped);
        h.addBindValue(Empresa);
        h.addBindValue(m_dados.idUsuario);
        Executar(h);
    }
    QSqlQuery q(m_dados.Conexao());
    // Prepared once and bound afresh for each product. IND_PROP and COD_CTA are literals, so the
    // bindings pass from VL_ITEM to CST_ICMS and from VL_ICMS to FK_EMPRESA.
    q.prepare(QStringLiteral("INSERT INTO SPED_H010 (CODIGO, FK_H005, FK_PRODUTO, FK_UNIDADE, QTD, VL_UNIT, VL_ITEM, "
                             "IND_PROP, CST_ICMS, BC_ICMS, VL_ICMS, COD_CTA, FK_EMPRESA, FK_USUARIO) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, '0', ?, ?, ?, '1', ?, ?)"));
    Currency total;
    int n = 0;
    // Tests at the end because the cursor already stands on the first row; a plain while would
    // skip that product, and a forward-only query cannot step back.
    do {
        const int produto = fonte.value(0).toInt();
        const Currency saldo = Val(fonte, "SALDO");
        const Currency unitario = Val(fonte, "PR_CUSTO");
        const Currency aliq = Val(fonte, "ALIQ_ICM");
        // Uses the cost before rounding: 3 units at 1.2345 make 3.7035, stored as 3.70, while the
        // unit price is stored as 1.23.
        const Currency item = (saldo * unitario).roundCents();
        // The product's rate times its cost, once per movement row before the date.
        const Currency icms = (aliq * unitario * fonte.value(QStringLiteral("MOVIMENTOS")).toLongLong()).roundCents();
        // The balance covers all movements before the date, so it can include products that no
        // import of the period has staged.
        GarantirProduto(produto, Empresa, aliq);
        GarantirUnidade(Txt(fonte, "UNIDADE"), Empresa);
        const int origem = fonte.value(QStringLiteral("ORIGEM")).isNull() ? 0 : fonte.value(QStringLiteral("ORIGEM")).toInt();
        // Under Simples Nacional the CSOSN is used without the origin digit; otherwise origin and
        // CST are joined into three digits.
        const QString cst = sn ? NormalizarCstIcms(Txt(fonte, "CSOSN"), true)
                               : CstComOrigem(Txt(fonte, "CSTICMS"), origem);
        q.addBindValue(ProximoCodigo(QStringLiteral("SPED_H010")));
        q.addBindValue(h005);
        q.addBindValue(produto);
        q.addBindValue(Nulo(Txt(fonte, "UNIDADE")));
        q.addBindValue(saldo.toVariant());
        q.addBindValue(unitario.roundCents().toVariant());
        q.addBindValue(item.toVariant());
        q.addBindValue(cst);
        q.addBindValue(unitario.roundCents().toVariant());
        q.addBindValue(icms.toVariant());
        q.addBindValue(Empresa);
        q.addBindValue(m_dados.idUsuario);
        Executar(q);
        // Adds the rounded item values, so the header's VL_INV equals the sum of its lines.
        total += item;
        ++n;
    } while (fonte.next());
    QSqlQuery u(m_dados.Conexao());
    u.prepare(QStringLiteral("UPDATE SPED_H005 SET VL_INV = ? WHERE CODIGO = ?"));
    u.addBindValue(total.toVariant());
    u.addBindValue(h005);
    Executar(u);
    t.Confirma();
    RegistraDiagnostico(QStringLiteral("ImportaInventario: %1 itens, total %2").arg(n).arg(total.toString(2)));
}

// ---------------------------------------------------------------------------------------------

QString TDadosSped::CstComOrigem(const QString& cst, int origem)
{
    const QString t = cst.trimmed();
    // Three or more characters are taken to include the origin already, so the origem argument is
    // ignored.
    if (t.size() >= 3) return NormalizarCstIcms(t, false);
    const QString c = t.isEmpty() ? QStringLiteral("90") : t.rightJustified(2, QLatin1Char('0'));
    // Origin 1 with "0" gives "100", and origin 2 with a blank code gives "290". An origin outside
    // 0 to 8 counts as 0, so the result keeps three digits.
    return NormalizarCstIcms(QString::number(origem < 0 || origem > 8 ? 0 : origem) + c, false);
}

QString TDadosSped::NormalizarCstIcms(const QString& CSTRaw, bool EhSN)
{
    QString t = CSTRaw.trimmed();
    // EhSN matters only here, for choosing the code that stands for a blank one.
    if (t.isEmpty()) return EhSN ? QStringLiteral("900") : QStringLiteral("090");
    // Keeps the last three characters, or pads with zeros on the left: "1102" becomes "102" and
    // "41" becomes "041".
    if (t.size() > 3) t = t.right(3);
    while (t.size() < 3) t.prepend(QLatin1Char('0'));
    return t;
}

void TDadosSped::RegistraDiagnostico(const QString& texto)
{
    try {
        // An empty path turns the log off.
        if (ArquivoDiagnostico.isEmpty()) return;
        QDir().mkpath(QFileInfo(ArquivoDiagnostico).absolutePath());
        QFile f(ArquivoDiagnostico);
        if (!f.open(QIODevice::Append | QIODevice::Text)) return;
        const QString linha =
            TAmbiente::Atual().Agora().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("  ") + texto + QLatin1Char('\n');
        f.write(linha.toUtf8());
    } catch (...) {
        IgnorarFalha(QStringLiteral("SPED"), QStringLiteral("log de diagnóstico"));
    }
}

void TDadosSped::RegistraDiagnostico(const QString& tag, const QString& texto)
{
    RegistraDiagnostico(QLatin1Char('[') + tag + QStringLiteral("] ") + texto);
}

// ---------------------------------------------------------------------------------------------
// The run's module

TDadosSped* DadosSped = nullptr;

namespace {

// Ties a TDadosSped to the lifetime of a QObject owner and publishes it through the global
// DadosSped. Destroying the owner destroys the module, and with it any claim still held.
class TModuloDadosSped : public QObject
{
public:
    TModuloDadosSped(QObject* dono, TDados& dados) : QObject(dono), m_sped(dados)
    {
        setObjectName(QStringLiteral("DadosSped"));
        DadosSped = &m_sped;
    }
    ~TModuloDadosSped() override
    {
        // Cleared only if the global still points here, so that a module created later and already
        // published is not lost when this one goes.
        if (DadosSped == &m_sped) DadosSped = nullptr;
    }

private:
    TDadosSped m_sped;
};

} // namespace

// The owner deletes the module through Qt's parent link; the result must be kept by the caller
// when dono is null. The data module has to exist first, as TDadosSped holds a reference to it.
QObject* CriarDadosSped(QObject* dono)
{
    if (!::Dados) throw EFiscException(QStringLiteral("TDadosSped: o módulo de dados não foi criado."));
    return new TModuloDadosSped(dono, *::Dados);
}
