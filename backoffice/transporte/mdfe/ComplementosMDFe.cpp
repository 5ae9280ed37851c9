/*
 * Lists, saves and deletes the rows that complete one manifest: CIOT, toll vouchers, seals,
 * lotação, and payments with their components and bank data. The object works on the manifest
 * given to its constructor, and Abrir checks that it is saved and that the tables can be read.
 * Records with code 0 are inserted under a generator number that is written back into the caller's
 * record; other codes update their row. Each write runs in its own transaction, and deletions ask
 * the user first. PreencherMDFe later reads these tables, so the stored codes must keep the
 * meaning it expects.
 */
#include "backoffice/transporte/mdfe/ComplementosMDFe.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace transporte {

namespace {

// The way back of vazioNulo: a null column reaches the editor as an empty string.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Blank fields are stored as NULL, because an invalid QVariant binds as one; anything else is
// stored trimmed.
QVariant vazioNulo(const QString& s)
{
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed());
}

// Postcodes are kept as numbers, where 0 means none: 01310100 is held as 1310100, and
// PreencherMDFe puts the leading zero back.
QVariant cepOuNulo(int cep)
{
    return cep > 0 ? QVariant(cep) : QVariant();
}

// Readers compare with "S", so these letters must stay as they are.
QString simNao(bool b)
{
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

// The code is not checked here; Abrir is where 0 or less is refused.
TComplementosMDFe::TComplementosMDFe(TDados& dados, int codMaster) : m_dados(dados), FCodMaster(codMaster) {}

// The position in the list is the value stored in TP_VALE_PED, so entries must not be moved.
// PreencherMDFe accepts positions 0, 1 and 4 and refuses Cupom (2) and Cartão Frete (3).
QStringList TComplementosMDFe::TiposValePedagio()
{
    return {QStringLiteral("Nenhum"), QStringLiteral("TAG"), QStringLiteral("Cupom"), QString::fromUtf8("Cartão Frete"),
            QStringLiteral("Leitura Placa")};
}

// The position is the stored TIPO. Only position 0 is read by PreencherMDFe for the road seals, so
// moving the first entry would change which seals are sent.
QStringList TComplementosMDFe::TiposLacre()
{
    return {QString::fromUtf8("Rodoviário"), QStringLiteral("Unidade Transp."), QStringLiteral("Unidade Carga")};
}

// The position is the stored TP_COMP, which PreencherMDFe uses as an index into its own code
// table; the two lists must keep the same order.
QStringList TComplementosMDFe::TiposComponente()
{
    return {QString::fromUtf8("Vale Pedágio"), QStringLiteral("Impostos"), QStringLiteral("Despesas"),
            QStringLiteral("Frete"), QStringLiteral("Outros")};
}

// Position 0 or 1 is stored in IND_PAG, and PreencherMDFe tests for exactly 1.
QStringList TComplementosMDFe::IndicadoresPagamento()
{
    return {QStringLiteral("A Vista"), QStringLiteral("A Prazo")};
}

// Meant to be called before the other methods: on false the user has already seen the reason and
// the caller only has to stop.
bool TComplementosMDFe::Abrir()
{
    // The rows refer to the manifest by its code, so a manifest that has none yet cannot take
    // them.
    if (FCodMaster <= 0) {
        TDialogo::Mensagem(QStringLiteral("Grave o MDFe antes de cadastrar complementos."));
        return false;
    }
    try {
        // The counts are thrown away; the queries run only so that a missing table or link column
        // raises here, with a message about the database update, and not in the middle of the
        // editing.
        for (const char* t : {"MDFE_CIOT", "MDFE_VALE_PEDAGIO", "MDFE_LACRES", "MDFE_LOTACAO", "MDFE_PAGTO"})
            (void)m_dados.Valor(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FK_MDFE_MASTER = ?").arg(QLatin1String(t)), {FCodMaster});
        (void)m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM MDFE_PAGTO_COMP WHERE FK_MDFE_PAGTO = 0"));
        (void)m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM MDFE_PAGTO_BANCO WHERE FK_MDFE_PAGTO = 0"));
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QStringLiteral("Falha ao carregar os complementos do MDFe.\r\nVerifique se a atualizacao do "
                                          "banco (frmExecute) foi aplicada.\r\n\r\nDetalhe: ") +
                           QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// GEN_ID moves the Firebird generator forward outside transaction control, so two stations do not
// get the same number and an abandoned insert leaves a gap. RDB$DATABASE serves as a table of one
// row. The name becomes part of the SQL text, since it cannot be a parameter; pass only fixed
// names, as the callers here do.
int TComplementosMDFe::gerador(const char* nome)
{
    return m_dados.Valor(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(nome))).toInt();
}

bool TComplementosMDFe::confirmar(const QString& pergunta)
{
    return TDialogo::Confirmar(QString::fromUtf8("Confirmação"), pergunta);
}

// Common path of the deletions that need one statement. The SQL must have a single parameter, the
// row's code. True means that the statement ran, not that a row was there.
bool TComplementosMDFe::excluir(const QString& pergunta, const QString& sql, int codigo)
{
    // A code of 0 or less is a row not yet saved, so it returns before the user is asked anything.
    if (codigo <= 0 || !confirmar(pergunta)) return false;
    // Opened after the answer, so that no transaction is held while the dialog waits.
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(sql, {codigo});
    t.Confirma();
    return true;
}

// --- CIOT ------------------------------------------------------------------------------------------

std::vector<TCiotMDFe> TComplementosMDFe::Ciots()
{
    std::vector<TCiotMDFe> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, CIOT, CNPJCPF FROM MDFE_CIOT WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"),
        {FCodMaster});
    while (q.next()) r.push_back({q.value(0).toInt(), texto(q.value(1)), texto(q.value(2))});
    return r;
}

// Takes the record by reference because a new one gets its code here: saving the same record a
// second time then updates the row instead of inserting another.
void TComplementosMDFe::GravarCiot(TCiotMDFe& r)
{
    TransacaoDados t(m_dados.Conexao());
    if (r.codigo == 0) {
        r.codigo = gerador("GEN_MDFE_CIOT");
        m_dados.Executa(
            QStringLiteral("INSERT INTO MDFE_CIOT (CODIGO, FK_MDFE_MASTER, CIOT, CNPJCPF) VALUES (?, ?, ?, ?)"),
            {r.codigo, FCodMaster, vazioNulo(r.ciot), vazioNulo(r.cnpjcpf)});
    } else {
        // The link to the manifest is not rewritten, so an update cannot move a row to another
        // manifest.
        m_dados.Executa(QStringLiteral("UPDATE MDFE_CIOT SET CIOT = ?, CNPJCPF = ? WHERE CODIGO = ?"),
                        {vazioNulo(r.ciot), vazioNulo(r.cnpjcpf), r.codigo});
    }
    t.Confirma();
}

bool TComplementosMDFe::ExcluirCiot(int codigo)
{
    return excluir(QStringLiteral("Excluir este CIOT?"), QStringLiteral("DELETE FROM MDFE_CIOT WHERE CODIGO = ?"),
                   codigo);
}

// --- Toll vouchers ----------------------------------------------------------------------------------

std::vector<TValePedagioMDFe> TComplementosMDFe::ValesPedagio()
{
    std::vector<TValePedagioMDFe> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, CNPJ_FORN, CNPJ_PG, N_COMPRA, V_VALE_PED, TP_VALE_PED "
                                                 "FROM MDFE_VALE_PEDAGIO WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"),
                                  {FCodMaster});
    // The fields are filled by position, so the SELECT, these indexes and the order of the
    // struct's members have to change together.
    while (q.next())
        r.push_back({q.value(0).toInt(), texto(q.value(1)), texto(q.value(2)), texto(q.value(3)),
                     Currency::fromVariant(q.value(4)), q.value(5).toInt()});
    return r;
}

// The type is stored without a check, so Cupom and Cartão Frete can be saved here and are refused
// only when PreencherMDFe fills the manifest.
void TComplementosMDFe::GravarValePedagio(TValePedagioMDFe& r)
{
    TransacaoDados t(m_dados.Conexao());
    if (r.codigo == 0) {
        r.codigo = gerador("GEN_MDFE_VALE_PEDAGIO");
        m_dados.Executa(
            QStringLiteral("INSERT INTO MDFE_VALE_PEDAGIO (CODIGO, FK_MDFE_MASTER, CNPJ_FORN, CNPJ_PG, N_COMPRA, "
                           "V_VALE_PED, TP_VALE_PED) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {r.codigo, FCodMaster, vazioNulo(r.cnpjForn), vazioNulo(r.cnpjPg), vazioNulo(r.nCompra),
             r.valor.toVariant(), r.tipo});
    } else {
        m_dados.Executa(
            QStringLiteral("UPDATE MDFE_VALE_PEDAGIO SET CNPJ_FORN = ?, CNPJ_PG = ?, N_COMPRA = ?, V_VALE_PED = ?, "
                           "TP_VALE_PED = ? WHERE CODIGO = ?"),
            {vazioNulo(r.cnpjForn), vazioNulo(r.cnpjPg), vazioNulo(r.nCompra), r.valor.toVariant(), r.tipo, r.codigo});
    }
    t.Confirma();
}

bool TComplementosMDFe::ExcluirValePedagio(int codigo)
{
    return excluir(QStringLiteral("Excluir este vale-pedagio?"),
                   QStringLiteral("DELETE FROM MDFE_VALE_PEDAGIO WHERE CODIGO = ?"), codigo);
}

// --- Seals ----------------------------------------------------------------------------------------------

std::vector<TLacreMDFe> TComplementosMDFe::Lacres()
{
    std::vector<TLacreMDFe> r;
    // Lists seals of every kind, while PreencherMDFe takes only those with TIPO 0.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, TIPO, N_LACRE FROM MDFE_LACRES WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"),
        {FCodMaster});
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toInt(), texto(q.value(2))});
    return r;
}

void TComplementosMDFe::GravarLacre(TLacreMDFe& r)
{
    TransacaoDados t(m_dados.Conexao());
    if (r.codigo == 0) {
        r.codigo = gerador("GEN_MDFE_LACRES");
        m_dados.Executa(
            QStringLiteral("INSERT INTO MDFE_LACRES (CODIGO, FK_MDFE_MASTER, TIPO, N_LACRE) VALUES (?, ?, ?, ?)"),
            {r.codigo, FCodMaster, r.tipo, vazioNulo(r.numero)});
    } else {
        m_dados.Executa(QStringLiteral("UPDATE MDFE_LACRES SET TIPO = ?, N_LACRE = ? WHERE CODIGO = ?"),
                        {r.tipo, vazioNulo(r.numero), r.codigo});
    }
    t.Confirma();
}

bool TComplementosMDFe::ExcluirLacre(int codigo)
{
    return excluir(QStringLiteral("Excluir este lacre?"), QStringLiteral("DELETE FROM MDFE_LACRES WHERE CODIGO = ?"),
                   codigo);
}

// --- Lotação -----------------------------------------------------------------------------------------------

bool TComplementosMDFe::Lotacao(TLotacaoMDFe& r)
{
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT ORIG_CNPJ_CPF, ORIG_CEP, ORIG_UF, DEST_CNPJ_CPF, DEST_CEP, DEST_UF "
                                       "FROM MDFE_LOTACAO WHERE FK_MDFE_MASTER = ?"),
                        {FCodMaster});
    // Without a row the caller's record is left untouched, so it has to start with its own
    // defaults.
    if (!q.next()) return false;
    // The struct has the four texts first and the two postcodes last, so the indexes do not run in
    // column order: 0, 2, 3, 5, then 1 and 4. A null postcode becomes 0, which cepOuNulo stores as
    // NULL again.
    r = {texto(q.value(0)), texto(q.value(2)),  texto(q.value(3)),
         texto(q.value(5)), q.value(1).toInt(), q.value(4).toInt()};
    return true;
}

void TComplementosMDFe::SalvarLotacao(const TLotacaoMDFe& r)
{
    TransacaoDados t(m_dados.Conexao());
    // MATCHING makes the manifest's code the key: an existing row is overwritten and otherwise one
    // is inserted. Thus this method needs no generator and does not add a second row for a
    // manifest.
    m_dados.Executa(
        QStringLiteral("UPDATE OR INSERT INTO MDFE_LOTACAO (FK_MDFE_MASTER, ORIG_CNPJ_CPF, ORIG_CEP, ORIG_UF, "
                       "DEST_CNPJ_CPF, DEST_CEP, DEST_UF) VALUES (?, ?, ?, ?, ?, ?, ?) MATCHING (FK_MDFE_MASTER)"),
        {FCodMaster, vazioNulo(r.origCnpjCpf), cepOuNulo(r.origCep), vazioNulo(r.origUf.toUpper()),
         vazioNulo(r.destCnpjCpf), cepOuNulo(r.destCep), vazioNulo(r.destUf.toUpper())});
    t.Confirma();
    // Shown after the confirmation, so the user reads it only when the row is stored and the open
    // dialog holds no transaction.
    TDialogo::Mensagem(QStringLiteral("Lotacao salva."));
}

// --- Payments ------------------------------------------------------------------------------------------

std::vector<TPagtoMDFe> TComplementosMDFe::Pagamentos()
{
    std::vector<TPagtoMDFe> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO, X_NOME, CPF_CNPJ, ID_E_ESTRANGEIRO, V_CONTRATO, IND_PAG, "
                                       "IND_ALTO_DESEMP, IND_ANTECIPA_ADIANT FROM MDFE_PAGTO "
                                       "WHERE FK_MDFE_MASTER = ? ORDER BY CODIGO"),
                        {FCodMaster});
    // The two flags are true only for "S"; null and "N" both read as false.
    while (q.next())
        r.push_back({q.value(0).toInt(), texto(q.value(1)), texto(q.value(2)), texto(q.value(3)),
                     Currency::fromVariant(q.value(4)), q.value(5).toInt(), texto(q.value(6)) == QLatin1String("S"),
                     texto(q.value(7)) == QLatin1String("S")});
    return r;
}

void TComplementosMDFe::GravarPagamento(TPagtoMDFe& r)
{
    TransacaoDados t(m_dados.Conexao());
    // Shared by both statements, so the order must match the column list of the INSERT and the SET
    // list of the UPDATE. The INSERT puts the two keys in front of the values, while the UPDATE
    // puts the code behind them for its WHERE.
    const QVariantList valores{
        vazioNulo(r.xNome), vazioNulo(r.cpfCnpj),     vazioNulo(r.idEstrangeiro), r.vContrato.toVariant(),
        r.indPag,           simNao(r.altoDesempenho), simNao(r.antecipa)};
    if (r.codigo == 0) {
        r.codigo = gerador("GEN_MDFE_PAGTO");
        m_dados.Executa(
            QStringLiteral("INSERT INTO MDFE_PAGTO (CODIGO, FK_MDFE_MASTER, X_NOME, CPF_CNPJ, ID_E_ESTRANGEIRO, "
                           "V_CONTRATO, IND_PAG, IND_ALTO_DESEMP, IND_ANTECIPA_ADIANT) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{r.codigo, FCodMaster} + valores);
    } else {
        m_dados.Executa(
            QStringLiteral("UPDATE MDFE_PAGTO SET X_NOME = ?, CPF_CNPJ = ?, ID_E_ESTRANGEIRO = ?, V_CONTRATO = ?, "
                           "IND_PAG = ?, IND_ALTO_DESEMP = ?, IND_ANTECIPA_ADIANT = ? WHERE CODIGO = ?"),
            valores + QVariantList{r.codigo});
    }
    t.Confirma();
}

// Does not go through excluir(), because three statements have to share one transaction: a failure
// between them must not leave a payment without its details.
bool TComplementosMDFe::ExcluirPagamento(int codigo)
{
    if (codigo <= 0 || !confirmar(QStringLiteral("Excluir este pagamento (e seus componentes/banco)?"))) return false;
    TransacaoDados t(m_dados.Conexao());
    // Components and bank data go before the payment they refer to, so at no point does a child
    // row point to a deleted payment.
    m_dados.Executa(QStringLiteral("DELETE FROM MDFE_PAGTO_COMP WHERE FK_MDFE_PAGTO = ?"), {codigo});
    m_dados.Executa(QStringLiteral("DELETE FROM MDFE_PAGTO_BANCO WHERE FK_MDFE_PAGTO = ?"), {codigo});
    m_dados.Executa(QStringLiteral("DELETE FROM MDFE_PAGTO WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    return true;
}

std::vector<TPagtoCompMDFe> TComplementosMDFe::Componentes(int pagamento)
{
    std::vector<TPagtoCompMDFe> r;
    // Filtered by the payment alone; the manifest's code plays no part, so the caller must pass a
    // payment taken from Pagamentos().
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, TP_COMP, V_COMP, X_COMP FROM MDFE_PAGTO_COMP "
                                                 "WHERE FK_MDFE_PAGTO = ? ORDER BY CODIGO"),
                                  {pagamento});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), Currency::fromVariant(q.value(2)), texto(q.value(3))});
    return r;
}

bool TComplementosMDFe::GravarComponente(int pagamento, TPagtoCompMDFe& r)
{
    // A component needs the code of a stored payment, so a payment that is still new has to be
    // saved with GravarPagamento first.
    if (pagamento <= 0) {
        TDialogo::Mensagem(QStringLiteral("Selecione um pagamento primeiro."));
        return false;
    }
    TransacaoDados t(m_dados.Conexao());
    if (r.codigo == 0) {
        r.codigo = gerador("GEN_MDFE_PAGTO_COMP");
        m_dados.Executa(QStringLiteral("INSERT INTO MDFE_PAGTO_COMP (CODIGO, FK_MDFE_PAGTO, TP_COMP, V_COMP, X_COMP) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {r.codigo, pagamento, r.tipo, r.valor.toVariant(), vazioNulo(r.descricao)});
    } else {
        // The payment is not written on an update: the component stays under the one it was
        // inserted with, whatever `pagamento` says.
        m_dados.Executa(
            QStringLiteral("UPDATE MDFE_PAGTO_COMP SET TP_COMP = ?, V_COMP = ?, X_COMP = ? WHERE CODIGO = ?"),
            {r.tipo, r.valor.toVariant(), vazioNulo(r.descricao), r.codigo});
    }
    t.Confirma();
    return true;
}

bool TComplementosMDFe::ExcluirComponente(int codigo)
{
    return excluir(QStringLiteral("Excluir este componente?"),
                   QStringLiteral("DELETE FROM MDFE_PAGTO_COMP WHERE CODIGO = ?"), codigo);
}

std::vector<TPagtoBancoMDFe> TComplementosMDFe::Bancos(int pagamento)
{
    std::vector<TPagtoBancoMDFe> r;
    // Returns a list although GravarBanco allows one new row per payment; that method also calls
    // this one to see whether a row exists.
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO, COD_BANCO, COD_AGENCIA, CNPJ_IPEF, PIX FROM MDFE_PAGTO_BANCO "
                                       "WHERE FK_MDFE_PAGTO = ? ORDER BY CODIGO"),
                        {pagamento});
    while (q.next())
        r.push_back({q.value(0).toInt(), texto(q.value(1)), texto(q.value(2)), texto(q.value(3)), texto(q.value(4))});
    return r;
}

bool TComplementosMDFe::GravarBanco(int pagamento, TPagtoBancoMDFe& r)
{
    if (pagamento <= 0) {
        TDialogo::Mensagem(QStringLiteral("Selecione um pagamento primeiro."));
        return false;
    }
    // Keeps to one bank row per payment, matching PreencherMDFe, which reads only the first. The
    // test applies to new records alone; otherwise correcting the existing row would be refused.
    if (r.codigo == 0 && !Bancos(pagamento).empty()) {
        TDialogo::Mensagem(QStringLiteral("Ja existe registro bancario para este pagamento."));
        return false;
    }
    TransacaoDados t(m_dados.Conexao());
    if (r.codigo == 0) {
        r.codigo = gerador("GEN_MDFE_PAGTO_BANCO");
        // Bank and branch are bound as trimmed text even when blank, while the IPEF document and
        // the PIX key become NULL.
        m_dados.Executa(
            QStringLiteral("INSERT INTO MDFE_PAGTO_BANCO (CODIGO, FK_MDFE_PAGTO, COD_BANCO, COD_AGENCIA, CNPJ_IPEF, "
                           "PIX) VALUES (?, ?, ?, ?, ?, ?)"),
            {r.codigo, pagamento, r.banco.trimmed(), r.agencia.trimmed(), vazioNulo(r.cnpjIpef), vazioNulo(r.pix)});
    } else {
        m_dados.Executa(
            QStringLiteral("UPDATE MDFE_PAGTO_BANCO SET COD_BANCO = ?, COD_AGENCIA = ?, CNPJ_IPEF = ?, PIX = ? "
                           "WHERE CODIGO = ?"),
            {r.banco.trimmed(), r.agencia.trimmed(), vazioNulo(r.cnpjIpef), vazioNulo(r.pix), r.codigo});
    }
    t.Confirma();
    return true;
}

// Once the row is gone, GravarBanco accepts a new one for the payment.
bool TComplementosMDFe::ExcluirBanco(int codigo)
{
    return excluir(QStringLiteral("Excluir dados bancarios?"),
                   QStringLiteral("DELETE FROM MDFE_PAGTO_BANCO WHERE CODIGO = ?"), codigo);
}

} // namespace transporte
