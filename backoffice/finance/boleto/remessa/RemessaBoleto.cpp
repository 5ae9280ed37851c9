/*
 * Takes open boleto receivables through a remittance: NovoCabecalho and Gravar create the header,
 * IncluirTitulos claims receivables by writing the header's UUID on them, and Gerar turns them
 * into lines and a bank file. The state lives in the database rather than in the object: the UUID
 * ties CRECEBER to CBR_REMESSA, while LOCAL_ARQUIVO and DATA_PROC_BANCO decide which steps are
 * still allowed. Each method that writes opens its own transaction and confirms it last. Recuperar
 * finishes what a Gerar stopped after its commit left in the folder.
 */
#include "backoffice/finance/boleto/remessa/RemessaBoleto.h"

#include "backoffice/finance/boleto/DtmCBR.h"
#include "backoffice/finance/boleto/base/ConsultaDefault.h"
#include "backoffice/finance/boleto/base/SuporteCobranca.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "common/db/TransacaoDados.h"
#include "payments/boleto/ErrosBoleto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <unistd.h>

namespace {

// A null column becomes an empty string and padding is dropped, so callers can test isEmpty() or
// compare with "S" without a null check.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Reads the columns by name, so the query has to select kColunasCabecalho; the order of the
// columns doesn't matter.
TCabecalhoRemessa cabecalho(const QSqlQuery& q)
{
    TCabecalhoRemessa c;
    c.id = q.value(QStringLiteral("ID_CBR_REMESSA")).toLongLong();
    c.empresa = q.value(QStringLiteral("ID_EMPRESA")).toInt();
    c.uuid = txt(q.value(QStringLiteral("ID_CBR_REMESSA_UUID")));
    c.data = q.value(QStringLiteral("DATA")).toDateTime();
    c.banco = q.value(QStringLiteral("IDBANCO")).toInt();
    c.agencia = txt(q.value(QStringLiteral("AGENCIA")));
    c.agenciaDigito = txt(q.value(QStringLiteral("AGENCIA_DIGITO")));
    c.conta = txt(q.value(QStringLiteral("CONTA")));
    c.contaDigito = txt(q.value(QStringLiteral("CONTA_DIGITO")));
    c.codigoCedente = txt(q.value(QStringLiteral("CODIGO_CEDENTE")));
    c.convenio = txt(q.value(QStringLiteral("CONVENIO")));
    c.modalidade = txt(q.value(QStringLiteral("MODALIDADE")));
    c.localPagamento = txt(q.value(QStringLiteral("LOCAL_DE_PAGAMENTO")));
    // The message is the one text left untrimmed: its blanks reach the title as they were typed.
    c.mensagem = q.value(QStringLiteral("MENSAGEM")).toString();
    c.instrucao1 = txt(q.value(QStringLiteral("INSTRUCAO1")));
    c.instrucao2 = txt(q.value(QStringLiteral("INSTRUCAO2")));
    c.carteira = txt(q.value(QStringLiteral("CARTEIRA")));
    c.dataGeracao = q.value(QStringLiteral("DATA_GERACAO")).toDateTime();
    c.localArquivo = txt(q.value(QStringLiteral("LOCAL_ARQUIVO")));
    c.dataProcBanco = q.value(QStringLiteral("DATA_PROC_BANCO")).toDateTime();
    c.cancelada = txt(q.value(QStringLiteral("CANCELADA")));
    return c;
}

// Shared by ConfigurarLista, Lista and Ler. A column that cabecalho reads has to be listed here
// too, otherwise its field stays empty or zero.
const QString kColunasCabecalho = QStringLiteral(
    "ID_CBR_REMESSA, ID_EMPRESA, ID_CBR_REMESSA_UUID, DATA, IDBANCO, AGENCIA, AGENCIA_DIGITO, CONTA, CONTA_DIGITO, "
    "CODIGO_CEDENTE, CONVENIO, MODALIDADE, LOCAL_DE_PAGAMENTO, MENSAGEM, INSTRUCAO1, INSTRUCAO2, CARTEIRA, "
    "DATA_GERACAO, LOCAL_ARQUIVO, DATA_PROC_BANCO, CANCELADA");

// The eligibility of a receivable for a new remittance (the current company's).
const QString kElegivel = QStringLiteral(
    "SITUACAO = 'A' AND TIPO = 'B' AND ID_CBR_REMESSA_UUID IS NULL AND FKEMPRESA = ? "
    "AND (COALESCE(REMESSA, 'N') = 'N' OR REMESSA_REENVIAR = 'S')");

// Leaves either the complete content on disk or, after a failed write, no file. Truncate lets it
// replace a temporary file of the same name left by an earlier run. On false, `erro` holds the
// system's text for the user.
bool gravarArquivo(const QString& nome, const QByteArray& conteudo, QString& erro)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        erro = f.errorString();
        return false;
    }
    // A short write counts as a failure. The flush has to come before the fsync, which only
    // reaches bytes that have left Qt's buffer, and it makes an error such as a full disk show up
    // here.
    if (f.write(conteudo) != conteudo.size() || !f.flush()) {
        erro = f.errorString();
        f.close();
        QFile::remove(nome);
        return false;
    }
    ::fsync(f.handle());
    f.close();
    return true;
}

} // namespace

// Keeps references only: both objects have to outlive this one.
TRemessaBoleto::TRemessaBoleto(TDados& dados, TdtmCBR& cbr) : m_dados(dados), m_cbr(cbr) {}

// The statement carries no bind value, as the company number is put in the text itself. Filter and
// order are the same as in Lista, so a change to one belongs in the other.
void TRemessaBoleto::ConfigurarLista(TConsultaDefault& c, int empresa)
{
    c.FTabelaNome = QStringLiteral("CBR_REMESSA");
    c.FTabelaCpChave = QStringLiteral("ID_CBR_REMESSA");
    c.FSQLPadrao = QStringLiteral("SELECT ") + kColunasCabecalho +
                   QStringLiteral(" FROM CBR_REMESSA WHERE CANCELADA = 'N' AND ID_EMPRESA = ") + QString::number(empresa);
    c.FSQLOrdem = QStringLiteral("ORDER BY DATA DESC, ID_CBR_REMESSA DESC");
}

QList<TCabecalhoRemessa> TRemessaBoleto::Lista()
{
    QList<TCabecalhoRemessa> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ") + kColunasCabecalho +
                                      QStringLiteral(" FROM CBR_REMESSA WHERE ID_EMPRESA = ? AND CANCELADA = 'N' "
                                                     "ORDER BY DATA DESC, ID_CBR_REMESSA DESC"),
                                  {m_dados.idEmpresa});
    while (q.next()) r << cabecalho(q);
    return r;
}

// Gives nullopt for an unknown id and also for a remittance of another company. Unlike Lista it
// doesn't filter on CANCELADA, so a cancelled header is still returned. Gerar, Cancelar and
// MarcarProcessada all start from it.
std::optional<TCabecalhoRemessa> TRemessaBoleto::Ler(qint64 id)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ") + kColunasCabecalho +
                                      QStringLiteral(" FROM CBR_REMESSA WHERE ID_EMPRESA = ? AND ID_CBR_REMESSA = ?"),
                                  {m_dados.idEmpresa, id});
    if (!q.next()) return std::nullopt;
    return cabecalho(q);
}

// The columns are read by position: a column added in the middle of the SELECT shifts every index
// after it. Gerar calls this inside its transaction to read back the lines it has just inserted.
QList<TLinhaRemessa> TRemessaBoleto::Linhas(qint64 id)
{
    QList<TLinhaRemessa> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_TITULOS, NBOLETO, DT_EMISSAO, DT_VENCIMENTO, VALOR, "
                       "CLI_RAZAOSOCIAL, CLI_CNPJCPF, CLI_ENDERECO, CLI_ENDNUMERO, CLI_ENDBAIRRO, CLI_ENDCIDADE, CLI_ENDUF, "
                       "CLI_ENDCEP, DT_PAGAMENTO, CANCELAMENTO_LOJA, PAGAMENTO_LOJA, ALTERACAO_LOJA FROM CBR_REMESSA_TITULOS "
                       "WHERE ID_EMPRESA = ? AND ID_CBR_REMESSA = ? ORDER BY ID_CBR_TITULOS"),
        {m_dados.idEmpresa, id});
    while (q.next()) {
        TLinhaRemessa l;
        l.empresa = q.value(0).toInt();
        l.remessa = q.value(1).toLongLong();
        l.titulo = q.value(2).toLongLong();
        l.nboleto = q.value(3).toInt();
        l.emissao = q.value(4).toDate();
        l.vencimento = q.value(5).toDate();
        l.valor = Currency::fromVariant(q.value(6));
        l.razao = txt(q.value(7));
        l.cnpjcpf = txt(q.value(8));
        l.endereco = txt(q.value(9));
        l.numero = txt(q.value(10));
        l.bairro = txt(q.value(11));
        l.cidade = txt(q.value(12));
        l.uf = txt(q.value(13));
        l.cep = txt(q.value(14));
        l.pagamento = q.value(15).toDate();
        l.cancelamentoLoja = txt(q.value(16));
        l.pagamentoLoja = txt(q.value(17));
        l.alteracaoLoja = txt(q.value(18));
        r << l;
    }
    return r;
}

// Copies the settings into the header, so a later change of the settings doesn't alter a
// remittance already created. The id stays 0 until Gravar, and the message stays empty for the
// caller to fill in.
TCabecalhoRemessa TRemessaBoleto::NovoCabecalho()
{
    const bool achou = m_cbr.AbrirConfig();
    const QVariantMap cfg = m_cbr.qryCBR_CONFIG();
    // Closed before the result is tested, so the exception below doesn't leave the settings open.
    // `cfg` is a copy and remains usable.
    m_cbr.FecharConfig();
    if (!achou)
        throw EDados(QStringLiteral("Erro, não foi localizado registro de configuração para gerar a remessa, favor conferir!"));
    const auto t = [&cfg](const char* coluna) { return txt(cfg.value(QLatin1String(coluna))); };
    TCabecalhoRemessa c;
    c.empresa = m_dados.idEmpresa;
    c.uuid = TUtil::GetGUID();
    c.data = TAmbiente::Atual().Agora();
    c.banco = t("CODBANCO").toInt();
    // The cuts are silent: a CODCEDENTE of 12 characters keeps its first 10.
    c.agencia = t("AGENCIA").left(15);
    c.agenciaDigito = t("AGENCIAD").left(3);
    c.conta = t("CONTA").left(20);
    c.contaDigito = t("CONTADIG").left(3);
    c.codigoCedente = t("CODCEDENTE").left(10);
    c.convenio = t("CONVENIO").left(10);
    c.modalidade = t("MODALIDADE").left(2);
    c.localPagamento = t("LOCALPAGTO").left(200);
    c.instrucao1 = t("INSTRUCAO1").left(200);
    c.instrucao2 = t("INSTRUCAO2").left(200);
    c.carteira = t("CARTEIRA").left(10);
    return c;
}

// A header without a company gets the current one. Interest and fine percentages are posted as 0
// and CANCELADA as 'N', whatever the header holds.
qint64 TRemessaBoleto::Gravar(TCabecalhoRemessa& c)
{
    TransacaoDados t(m_dados.Conexao());
    const qint64 id = TCbrREMESSA(m_dados).GetNewID();
    m_dados.Executa(
        QStringLiteral("INSERT INTO CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, DATA, IDBANCO, AGENCIA, "
                       "AGENCIA_DIGITO, CONTA, CONTA_DIGITO, CODIGO_CEDENTE, CONVENIO, MODALIDADE, LOCAL_DE_PAGAMENTO, "
                       "MENSAGEM, INSTRUCAO1, INSTRUCAO2, PERCENTUAL_JUROS, PERCENTUAL_MULTA, CARTEIRA, CANCELADA) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 'N')"),
        {c.empresa > 0 ? c.empresa : m_dados.idEmpresa, id, c.uuid, c.data, c.banco, c.agencia, c.agenciaDigito, c.conta,
         c.contaDigito, c.codigoCedente, c.convenio, c.modalidade, c.localPagamento, c.mensagem, c.instrucao1,
         c.instrucao2, c.carteira});
    t.Confirma();
    // Set only after the commit, so a header whose insert failed still has id 0 and counts as not
    // posted.
    c.id = id;
    return id;
}

// Can be called again for the same UUID: receivables already linked no longer satisfy kElegivel,
// so the result lists only the newly linked ones.
QList<int> TRemessaBoleto::IncluirTitulos(const QString& uuid)
{
    QList<int> r;
    TransacaoDados t(m_dados.Conexao());
    // The claim is conditional on the receivable being free still: two terminals gathering at once
    // split the receivables between them.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO FROM CRECEBER WHERE ") + kElegivel +
                                      QStringLiteral(" ORDER BY CODIGO"),
                                  {m_dados.idEmpresa});
    // The codes are read to the end and the cursor is closed before the updates, which change the
    // very rows and column the SELECT filters on.
    QList<int> candidatos;
    while (q.next()) candidatos << q.value(0).toInt();
    q.finish();
    for (int codigo : candidatos) {
        // kElegivel ends up after the two other placeholders, so the company has to be bound last.
        QSqlQuery u = m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET ID_CBR_REMESSA_UUID = ? WHERE CODIGO = ? AND ") +
                                          kElegivel,
                                      {uuid, codigo, m_dados.idEmpresa});
        // No affected row means the receivable stopped being eligible after the SELECT. With
        // candidates 10, 11 and 12, and 11 taken by another terminal meanwhile, the result is 10
        // and 12.
        if (u.numRowsAffected() > 0) r << codigo;
    }
    t.Confirma();
    return r;
}

// Shows the receivables and payers as they are now, whereas Linhas returns the copy made by Gerar.
// The LEFT JOIN keeps a receivable whose client has no PESSOA row; its payer fields are then
// blank.
QList<TTituloRemessa> TRemessaBoleto::Titulos(const QString& uuid)
{
    QList<TTituloRemessa> r;
    if (uuid.isEmpty()) return r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT C.CODIGO, C.VALOR, C.HISTORICO, C.DATA, C.DTVENCIMENTO, C.REMESSA_REENVIAR, P.RAZAO, "
                       "P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.MUNICIPIO, P.UF, P.CEP FROM CRECEBER C "
                       "LEFT JOIN PESSOA P ON P.CODIGO = C.FKCLIENTE "
                       "WHERE C.ID_CBR_REMESSA_UUID = ? AND C.TIPO = 'B' AND C.FKEMPRESA = ? ORDER BY C.CODIGO"),
        {uuid, m_dados.idEmpresa});
    while (q.next()) {
        TTituloRemessa l;
        l.codigo = q.value(0).toInt();
        l.valor = Currency::fromVariant(q.value(1));
        l.historico = txt(q.value(2));
        l.data = q.value(3).toDate();
        l.vencimento = q.value(4).toDate();
        // Anything other than "S", null included, shows as "Não".
        l.reenvio = txt(q.value(5)) == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
        l.razao = txt(q.value(6));
        l.cnpj = txt(q.value(7));
        l.endereco = txt(q.value(8));
        l.numero = txt(q.value(9));
        l.bairro = txt(q.value(10));
        l.cidade = txt(q.value(11));
        l.uf = txt(q.value(12));
        l.cep = txt(q.value(13));
        r << l;
    }
    return r;
}

// The UUID in the WHERE makes this a no-op for a receivable that now belongs to another
// remittance. REMESSA and REMESSA_REENVIAR are left alone, unlike in Limpar.
void TRemessaBoleto::ExcluirTitulo(const QString& uuid, int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET ID_CBR_REMESSA_UUID = NULL WHERE CODIGO = ? AND ID_CBR_REMESSA_UUID = ?"),
                    {codigo, uuid});
    t.Confirma();
}

// Clearing the UUID and setting both flags makes the receivables match kElegivel again even if
// they had already been sent, as long as they are still open (SITUACAO 'A').
void TRemessaBoleto::Limpar(const QString& uuid)
{
    if (uuid.isEmpty()) return;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET ID_CBR_REMESSA_UUID = NULL, REMESSA_REENVIAR = 'S', REMESSA = 'N' "
                                   "WHERE ID_CBR_REMESSA_UUID = ? AND TIPO = 'B' AND FKEMPRESA = ?"),
                    {uuid, m_dados.idEmpresa});
    t.Confirma();
}

// The padding goes on the right: "06 - texto" gives "06", "5" gives "50" and an empty text gives
// "00".
QString TRemessaBoleto::CodigoInstrucao(const QString& texto)
{
    return texto.trimmed().left(2).leftJustified(2, QLatin1Char('0'));
}

QString TRemessaBoleto::CodigoInstrucao2(int banco, const QString& texto)
{
    return banco == 33 ? QStringLiteral("2") : CodigoInstrucao(texto);
}

// For example "123.456.789-00" becomes "12345678900", 11 characters. Other characters, letters
// included, stay and count towards the length that Gerar checks.
QString TRemessaBoleto::DocumentoLimpo(const QString& texto)
{
    QString r = texto;
    for (QChar c : {QLatin1Char(' '), QLatin1Char('('), QLatin1Char(')'), QLatin1Char(','), QLatin1Char('-'),
                    QLatin1Char('.'), QLatin1Char('/')})
        r.remove(c);
    return r;
}

// Remittance 42 gives "CB000042.REM". The number is padded but never cut, so 1234567 gives
// "CB1234567.REM". Recuperar searches for "CB*.REM.tmp", so the two patterns have to change
// together.
QString TRemessaBoleto::NomeArquivo(qint64 id)
{
    return QStringLiteral("CB%1.REM").arg(id, 6, 10, QLatin1Char('0'));
}

// A blank DIRENVIA falls back to the default folder. Both callers load the settings first, Gerar
// through ConfigurarBoleta and Recuperar through AbrirConfig; keep that order.
QString TRemessaBoleto::pastaRemessa()
{
    const QString p = txt(m_cbr.Config(QStringLiteral("DIRENVIA")));
    return p.isEmpty() ? m_dados.PastaRemessa() : p;
}

// An unknown id returns an empty result without raising, so the caller should look at `arquivo`.
// Otherwise lines, file and flags are prepared inside one transaction, and the file gets its final
// name only after the commit.
TResultadoRemessa TRemessaBoleto::Gerar(qint64 id)
{
    const std::optional<TCabecalhoRemessa> c = Ler(id);
    if (!c) return {};
    // A generated remittance isn't generated twice: the lines below are deleted and rebuilt from
    // current data, and would no longer match the file already delivered.
    if (c->Gerada()) throw EDados(QStringLiteral("Arquivo de Remessa já foi gerado!") + c->localArquivo);
    if (c->Processada()) throw EDados(QStringLiteral("Remessa já processada pelo banco!"));

    TResultadoRemessa res;
    // Empty means that the catch below has no file to remove.
    QString temporario;
    try {
        TransacaoDados t(m_dados.Conexao());
        // Starts from an empty set, so lines already stored for this remittance aren't duplicated.
        m_dados.Executa(QStringLiteral("DELETE FROM CBR_REMESSA_TITULOS WHERE ID_EMPRESA = ? AND ID_CBR_REMESSA = ?"),
                        {m_dados.idEmpresa, id});
        {
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT C.FKEMPRESA, C.CODIGO, C.NBOLETO, C.DATA, C.DTVENCIMENTO, C.VALOR, P.RAZAO, P.CNPJ, "
                               "P.ENDERECO, P.NUMERO, P.BAIRRO, P.MUNICIPIO, P.UF, P.CEP, C.DATA_RECEBIMENTO, "
                               "C.CANCELAMENTO_LOJA, C.PAGAMENTO_LOJA, C.ALTERACAO_LOJA FROM CRECEBER C "
                               "LEFT JOIN PESSOA P ON P.CODIGO = C.FKCLIENTE "
                               "WHERE C.ID_CBR_REMESSA_UUID = ? AND C.TIPO = 'B' AND C.FKEMPRESA = ? ORDER BY C.CODIGO"),
                {c->uuid, m_dados.idEmpresa});
            QList<QVariantList> linhas;
            while (q.next()) {
                // Keeps digits only, for the document and the postal code: "12.345-678" gives
                // "12345678".
                const auto digitos = [](const QVariant& v) {
                    QString s;
                    for (QChar ch : txt(v))
                        if (ch.isDigit()) s += ch;
                    return s;
                };
                // The values follow the column list of the INSERT below, not the SELECT: the
                // remittance id comes second, which moves the later ones by one place. The
                // document is cut to 15 and not 14 digits, so one that is too long still fails the
                // length check further down instead of passing as a valid 14.
                linhas << QVariantList{q.value(0), id, q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                                       txt(q.value(6)).left(100), digitos(q.value(7)).left(15), txt(q.value(8)).left(100),
                                       txt(q.value(9)).left(20), txt(q.value(10)).left(100), txt(q.value(11)).left(100),
                                       txt(q.value(12)).left(2), digitos(q.value(13)).left(8), q.value(14),
                                       txt(q.value(15)).left(1), txt(q.value(16)).left(1), txt(q.value(17)).left(1)};
            }
            q.finish();
            for (const QVariantList& l : linhas)
                m_dados.Executa(
                    QStringLiteral("INSERT INTO CBR_REMESSA_TITULOS (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_TITULOS, NBOLETO, "
                                   "DT_EMISSAO, DT_VENCIMENTO, VALOR, CLI_RAZAOSOCIAL, CLI_CNPJCPF, CLI_ENDERECO, "
                                   "CLI_ENDNUMERO, CLI_ENDBAIRRO, CLI_ENDCIDADE, CLI_ENDUF, CLI_ENDCEP, DT_PAGAMENTO, "
                                   "CANCELAMENTO_LOJA, PAGAMENTO_LOJA, ALTERACAO_LOJA) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    l);
        }
        // The file is built from the stored lines, so it carries the same shortened texts that
        // Linhas returns later.
        const QList<TLinhaRemessa> linhas = Linhas(id);
        if (linhas.isEmpty())
            throw EDados(QStringLiteral("Não foram encontrados Títulos para Geração da Remessa, favor verificar!"));

        m_cbr.ConfigurarBoleta();
        TFiscBoletoBanco& b = m_cbr.FiscBoleto1();
        // The header keeps the bank it was created with, while the component follows the present
        // settings. If these moved to another bank in between, the file would be laid out for the
        // wrong one.
        if (b.Banco().Numero() != c->banco)
            throw EDados(QStringLiteral("Banco gerado nesta remessa difere da configuração selecionada!"));
        // The component is shared through m_cbr; titles left in its list from earlier work would
        // otherwise enter this file.
        b.ListadeBoletos.clear();
        res.instrucao1 = CodigoInstrucao(c->instrucao1);
        res.instrucao2 = CodigoInstrucao2(c->banco, c->instrucao2);
        for (const TLinhaRemessa& l : linhas) {
            const QString doc = DocumentoLimpo(l.cnpjcpf);
            // A single bad document stops the whole remittance. A receivable without a PESSOA row
            // ends here too, as its document is empty.
            if (doc.size() != 11 && doc.size() != 14)
                throw EDados(QStringLiteral("Erro com CPF/CNPJ Cliente: \r\n") + l.cnpjcpf + QStringLiteral(" | ") + l.razao);
            const QString numero = QString::number(l.nboleto);
            // The title is made as the slip is made (fine, interest and protest of the company's
            // settings), then takes the remittance's own processing date, wallet, place and message.
            TTituloBoleto& tt = m_cbr.MontarTituloCREceber(
                b, QVariantMap{{QStringLiteral("NBOLETO"), numero},     {QStringLiteral("DATA"), l.emissao},
                               {QStringLiteral("DTVENCIMENTO"), l.vencimento}, {QStringLiteral("VALOR"), l.valor.toVariant()},
                               {QStringLiteral("RAZAO"), l.razao},      {QStringLiteral("CNPJ"), doc},
                               {QStringLiteral("ENDERECO"), l.endereco}, {QStringLiteral("NUMERO"), l.numero},
                               {QStringLiteral("BAIRRO"), l.bairro},    {QStringLiteral("MUNICIPIO"), l.cidade},
                               {QStringLiteral("UF"), l.uf},            {QStringLiteral("CEP"), l.cep}});
            tt.DataProcessamento = c->data;
            // A header without a wallet keeps the one MontarTituloCREceber set.
            if (!c->carteira.isEmpty()) tt.Carteira = c->carteira;
            // Needs the final wallet, so it comes after the line above. For bank 1, wallet "17"
            // and slip 345 give "17345"; for other banks the result is "345".
            tt.NossoNumero = c->banco == 1 ? tt.Carteira + numero : numero;
            tt.OcorrenciaOriginal = TTipoOcorrencia::toRemessaRegistrar;
            tt.Aceite = TAceiteTitulo::atNao;
            tt.LocalPagamento = c->localPagamento;
            tt.Instrucao1 = c->mensagem;
            tt.Instrucao2.clear();
        }

        QByteArray conteudo;
        try {
            conteudo = b.GerarRemessa(int(id), TAmbiente::Atual().Agora());
        } catch (const EBoleto& e) {
            throw EDados(QStringLiteral("Ocorreu erro ao gerar a Remessa!\r\n") + e.Message());
        }
        const QString pasta = pastaRemessa();
        if (!QDir().mkpath(pasta))
            throw EDados(QStringLiteral("Ocorreu erro ao gerar a Remessa!\r\nPasta de remessa \"") + pasta +
                         QStringLiteral("\" não pôde ser criada."));
        const QString arquivo = QDir(pasta).filePath(NomeArquivo(id));
        // Checked before anything is written, so an existing file is never replaced. The rename at
        // the end would refuse it as well, but only after the commit.
        if (QFileInfo::exists(arquivo))
            throw EDados(QStringLiteral("Ocorreu erro ao gerar a Remessa!\r\nO arquivo \"") + arquivo +
                         QStringLiteral("\" já existe na pasta de remessa."));
        // The temporary file is in the same folder as the final one, so the rename needn't copy
        // between file systems.
        temporario = NomeTemporario(arquivo);
        QString erro;
        if (!gravarArquivo(temporario, conteudo, erro)) {
            // gravarArquivo has already removed what it wrote; clearing the name keeps the catch
            // from deleting a file this run didn't create.
            temporario.clear();
            throw EDados(QStringLiteral("Ocorreu erro ao gerar a Remessa!\r\n") + erro);
        }
        TPontosDeFalha::Passar("remessa.arquivo_temporario");
        const QDateTime agora = TAmbiente::Atual().Agora();
        // LOCAL_ARQUIVO records the final name although the file doesn't have it yet: Recuperar
        // derives the temporary name from it. It also makes Gerada() true. fromLatin1 maps each
        // byte to one character, so ARQUIVO keeps the content byte for byte.
        m_dados.Executa(QStringLiteral("UPDATE CBR_REMESSA SET DATA_GERACAO = ?, LOCAL_ARQUIVO = ?, ARQUIVO = ? "
                                       "WHERE ID_EMPRESA = ? AND ID_CBR_REMESSA = ?"),
                        {agora, arquivo, QString::fromLatin1(conteudo), m_dados.idEmpresa, id});
        // With REMESSA 'S' and REMESSA_REENVIAR 'N' the receivables fall outside kElegivel even if
        // they are unlinked later.
        m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET REMESSA = 'S', REMESSA_REENVIAR = 'N', REMESSA_DATA = ?, "
                                       "REMESSA_ARQUIVO = ? WHERE ID_CBR_REMESSA_UUID = ? AND TIPO = 'B' AND FKEMPRESA = ?"),
                        {agora.date(), arquivo, c->uuid, m_dados.idEmpresa});
        TPontosDeFalha::Passar("remessa.antes_commit");
        t.Confirma();
        res.arquivo = arquivo;
        res.titulos = int(linhas.size());
    } catch (const EFiscException& e) {
        // The database doesn't know this file once the transaction is abandoned, so it's removed
        // here.
        if (!temporario.isEmpty()) QFile::remove(temporario);
        throw EDados(QStringLiteral("Ocorreu erro na geraçao do arquivo da remessa:\r\n\r\n") + e.Message());
    }
    // From here on the remittance is committed while its file still has the temporary name, which
    // is the state Recuperar completes.
    TPontosDeFalha::Passar("remessa.gravada");
    if (!QFile::rename(temporario, res.arquivo)) {
        Recuperar();
        // Judged by the file's presence, since Recuperar may have succeeded where the first rename
        // failed. The commit stands by now, so the error concerns the file alone; its content is
        // still in ARQUIVO.
        if (!QFileInfo::exists(res.arquivo))
            throw EDados(QStringLiteral("A remessa foi gerada, mas o arquivo \"") + res.arquivo +
                         QStringLiteral("\" não pôde ser gravado na pasta de remessa."));
    }
    return res;
}

// Works in two passes whose order matters: committed files get their names first, then the
// leftovers are swept. The first pass follows the paths recorded in the database, whichever folder
// they name; the second looks only in the current remittance folder.
QStringList TRemessaBoleto::Recuperar()
{
    QStringList postos;
    // Generated remittances (of any company: the folder may be shared) whose file is still under
    // the temporary name. A file missing without its temporary one was taken away by the user and
    // is left so.
    QSet<QString> conhecidos;
    QStringList pendentes;
    {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT LOCAL_ARQUIVO FROM CBR_REMESSA WHERE LOCAL_ARQUIVO IS NOT NULL"));
        while (q.next()) {
            const QString arquivo = txt(q.value(0));
            if (arquivo.isEmpty()) continue;
            // Stored as an absolute path because the sweep below compares it with
            // absoluteFilePath().
            conhecidos.insert(QFileInfo(arquivo).absoluteFilePath());
            if (!QFileInfo::exists(arquivo) && QFileInfo::exists(NomeTemporario(arquivo))) pendentes << arquivo;
        }
    }
    for (const QString& arquivo : pendentes)
        if (QFile::rename(NomeTemporario(arquivo), arquivo)) postos << arquivo;
    // Temporary files of remittances that never committed.
    m_cbr.AbrirConfig();
    const QDir pasta(pastaRemessa());
    for (const QFileInfo& f : pasta.entryInfoList({QStringLiteral("CB*.REM.tmp")}, QDir::Files)) {
        // Drops ".tmp": "CB000042.REM.tmp" gives "CB000042.REM".
        const QString final = f.absoluteFilePath().chopped(4);
        // Removes a temporary file that no remittance records, or whose final file already exists.
        // One that is recorded and still lacks its final file, because the rename failed, is kept
        // for the next call.
        if (!conhecidos.contains(final) || QFileInfo::exists(final)) QFile::remove(f.absoluteFilePath());
    }
    return postos;
}

// A remittance already generated can be cancelled until the bank has processed it. Its lines and
// its file stay. Receivables of a generated one keep the flags Gerar set, so IncluirTitulos
// doesn't pick them up just because they were unlinked.
void TRemessaBoleto::Cancelar(qint64 id)
{
    const std::optional<TCabecalhoRemessa> c = Ler(id);
    if (!c) return;
    try {
        if (c->Processada()) throw EDados(QStringLiteral("Remessa já processada pelo banco!"));
        // One transaction for both updates: a remittance marked cancelled while still holding its
        // receivables would keep them out of any new one.
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET ID_CBR_REMESSA_UUID = NULL WHERE ID_CBR_REMESSA_UUID = ? "
                                       "AND FKEMPRESA = ?"),
                        {c->uuid, m_dados.idEmpresa});
        m_dados.Executa(QStringLiteral("UPDATE CBR_REMESSA SET CANCELADA = 'S' WHERE ID_EMPRESA = ? AND ID_CBR_REMESSA = ?"),
                        {m_dados.idEmpresa, id});
        t.Confirma();
    } catch (const EFiscException& e) {
        throw EDados(QStringLiteral("Ocorreu erro ao tentar cancelar a Remessa.\r\n\r\n") + e.Message());
    }
}

// Once the date is set, Processada() is true and Gerar, Cancelar and this method all refuse the
// remittance. An unknown id does nothing.
void TRemessaBoleto::MarcarProcessada(qint64 id)
{
    const std::optional<TCabecalhoRemessa> c = Ler(id);
    if (!c) return;
    if (c->Processada()) throw EDados(QStringLiteral("Remessa já processada pelo banco!"));
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE CBR_REMESSA SET DATA_PROC_BANCO = ? WHERE ID_EMPRESA = ? AND ID_CBR_REMESSA = ?"),
                    {TAmbiente::Atual().Agora(), m_dados.idEmpresa, id});
    t.Confirma();
}
