/*
 * Imports the bank's return files, settles the receivables they pay and later moves each stored
 * return from open to processed or archived. Importar turns each file into one CBR_RETORNO row and
 * numbered CBR_RETORNO_TITULOS lines, locating every title and settling payments on the way.
 * Processar reads those rows back through Ler and Linhas, so what the import recorded about a
 * title decides what reaches CRECEBER. Processar and Arquivar both start only from status 0, which
 * makes them alternatives for one return. Database work runs inside a TransacaoDados that keeps
 * its changes only when Confirma is reached, and files are moved after that commit.
 */
#include "backoffice/finance/boleto/remessa/RetornoBoleto.h"

#include "backoffice/finance/boleto/DtmCBR.h"
#include "backoffice/finance/boleto/base/ConsultaDefault.h"
#include "backoffice/finance/boleto/base/SuporteCobranca.h"
#include "backoffice/finance/receber/BaixaReceber.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "common/db/TransacaoDados.h"
#include "payments/boleto/ErrosBoleto.h"
#include "payments/boleto/OcorrenciasBoleto.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

using boleto::TTipoOcorrenciaBoleto;

// NULL becomes an empty string and surrounding blanks go, so later comparisons with codes such as
// "N" or "T" see the bare text.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// An invalid QDate is bound as a NULL that still carries the date type.
QVariant dataOuNulo(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The same rule for timestamp columns: a valid date becomes midnight of that day, an invalid one a
// typed NULL.
QVariant dataHoraOuNulo(const QDate& d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

// Reads a whole text as a non-negative number, dropping leading zeros: "000120" gives 120. Empty
// text, text with any other character, a negative value or one too large for 64 bits gives -1,
// which callers take as "no number".
qint64 numero(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
}

// Both occurrences that mean money was paid. Importar settles on them, and Processar tests the
// same pair before it accepts a line.
bool paga(int ocorrencia)
{
    return ocorrencia == int(TTipoOcorrenciaBoleto::RetornoLiquidado) ||
           ocorrencia == int(TTipoOcorrenciaBoleto::RetornoLiquidadoAposBaixaOuNaoRegistro);
}

// What the import found of a title in the company's remittance lines.
struct TLocalizacao
{
    // True once a remittance line matched, even if its receivable has since gone. That case shows
    // as localizado true with receber 0, so code that touches CRECEBER must test receber as well.
    bool localizado = false;
    qint64 numero = -1;  // the boleto number matched (or the number read)
    qint64 receber = 0;  // the line's receivable, 0 when it no longer exists
    QString situacao;    // that receivable's status
};

// Ler reads these columns by position, 0 to 11, so a new column belongs at the end and a
// reordering must be repeated there. The R prefix obliges each statement using the list to name
// CBR_RETORNO as R.
const QString kColunasRetorno = QStringLiteral(
    "R.ID_CBR_RETORNO, R.ID_EMPRESA, R.DTHORA_CADASTRO, R.DTHORA_PROCESSAMENTO, R.DTHORA_ARQUIVAMENTO, "
    "R.ARQUIVO_NOME, R.ARQUIVO_DATA, R.ARQUIVO_NUMERO, R.ARQUIVO_LOCAL, R.ARQUIVO_MD5, R.ARQUIVO_QUANT_TITULOS, "
    "R.SITUACAO");

} // namespace

// Only references are kept, so both objects must outlive this one.
TRetornoBoleto::TRetornoBoleto(TDados& dados, TdtmCBR& cbr) : m_dados(dados), m_cbr(cbr) {}

// An unknown status gives a null string. The same three codes and words stand in the CASE of
// ConfigurarLista and have to change together.
QString TRetornoBoleto::Situacao(int situacao)
{
    switch (situacao) {
    case 0: return QStringLiteral("ABERTO");
    case 1: return QStringLiteral("PROCESSADO");
    case 2: return QStringLiteral("ARQUIVADO");
    default: return {};
    }
}

// toHex writes lower-case digits, which the duplicate check in Importar depends on, since it
// compares the result with LOWER(ARQUIVO_MD5).
QString TRetornoBoleto::Md5(const QByteArray& conteudo)
{
    return QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Md5).toHex());
}

void TRetornoBoleto::ConfigurarLista(TConsultaDefault& c, int empresa, TAbaRetorno aba)
{
    c.FTabelaNome = QStringLiteral("CBR_RETORNO");
    c.FTabelaCpChave = QStringLiteral("ID_CBR_RETORNO");
    // The company goes into the text itself, as the list receives a finished statement and no
    // parameters here. Being an int, it needs no quoting. A status outside 0 to 2 gets a NULL
    // description because the CASE has no ELSE.
    QString sql = QStringLiteral("SELECT ") + kColunasRetorno +
                  QStringLiteral(", CASE R.SITUACAO WHEN 0 THEN 'ABERTO' WHEN 1 THEN 'PROCESSADO' WHEN 2 THEN 'ARQUIVADO' "
                                 "END AS SITUACAO_DESCRICAO FROM CBR_RETORNO R WHERE R.ID_EMPRESA = ") +
                  QString::number(empresa);
    // The tabs look at the timestamps and not at SITUACAO. Arquivar accepts only open returns and
    // leaves DTHORA_PROCESSAMENTO empty, so an archived return appears under NaoProcessados as
    // well as under Arquivados.
    switch (aba) {
    case TAbaRetorno::Processados: sql += QStringLiteral(" AND R.DTHORA_PROCESSAMENTO IS NOT NULL"); break;
    case TAbaRetorno::NaoProcessados: sql += QStringLiteral(" AND R.DTHORA_PROCESSAMENTO IS NULL"); break;
    case TAbaRetorno::Arquivados: sql += QStringLiteral(" AND R.DTHORA_ARQUIVAMENTO IS NOT NULL"); break;
    case TAbaRetorno::Todos: break;
    }
    c.FSQLPadrao = sql;
    c.FSQLOrdem = QStringLiteral("ORDER BY R.ID_CBR_RETORNO DESC");
}

// Looks only within the current company, so another company's id gives nullopt just like an
// unknown one. The indexes below follow the order of kColunasRetorno.
std::optional<TCabecalhoRetorno> TRetornoBoleto::Ler(qint64 id)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ") + kColunasRetorno +
                                      QStringLiteral(" FROM CBR_RETORNO R WHERE R.ID_EMPRESA = ? AND R.ID_CBR_RETORNO = ?"),
                                  {m_dados.idEmpresa, id});
    if (!q.next()) return std::nullopt;
    TCabecalhoRetorno c;
    c.id = q.value(0).toLongLong();
    c.empresa = q.value(1).toInt();
    c.cadastro = q.value(2).toDateTime();
    c.processamento = q.value(3).toDateTime();
    c.arquivamento = q.value(4).toDateTime();
    c.nome = txt(q.value(5));
    c.data = q.value(6).toDateTime();
    c.numero = q.value(7).toInt();
    c.local = txt(q.value(8));
    c.md5 = txt(q.value(9));
    c.titulos = q.value(10).toInt();
    c.situacao = q.value(11).toInt();
    return c;
}

// Returns the stored lines in the order of their number, which is their order in the file. Both
// joins are outer, so a title without a receivable or customer still gives its line, with empty
// customer fields. The subquery takes the lowest CODIGO when several receivables share a boleto
// number; a plain join on NBOLETO would repeat the line once for each of them.
QList<TLinhaRetorno> TRetornoBoleto::Linhas(qint64 id)
{
    QList<TLinhaRetorno> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT L.ID_CBR_RETORNO_TITULOS, L.TITULO, L.TITULO_LOCALIZADO, L.TITULO_JALIQUIDADO, L.TITULO_SEMREGISTRO, "
            "L.TITULO_LIQUIDADO_LIMITEP, L.TITULO_RECUSADO, L.SEU_NUMERO, L.NOSSO_NUMERO, L.VALOR_DOCUMENTO, L.VALOR_PAGO, "
            "L.VALOR_RECEBIDO, L.VALOR_DESCONTO, L.VALOR_JUROS, L.VALOR_DESPESA, L.DATA_OCORRENCIA, L.ID_BANCO, "
            "L.ID_AGENCIA, L.TIPO_OCORRENCIA, L.TIPO_OCORRENCIA_DESC, L.HISTORICO, L.MOT_REJ_COMANDO, "
            "L.MOT_REJ_COMANDO_DESC, C.FKCLIENTE, P.RAZAO, P.CNPJ FROM CBR_RETORNO_TITULOS L "
            "LEFT JOIN CRECEBER C ON C.CODIGO = (SELECT FIRST 1 X.CODIGO FROM CRECEBER X WHERE X.FKEMPRESA = L.ID_EMPRESA "
            "AND X.NBOLETO = L.TITULO ORDER BY X.CODIGO) "
            "LEFT JOIN PESSOA P ON P.CODIGO = C.FKCLIENTE "
            "WHERE L.ID_EMPRESA = ? AND L.ID_CBR_RETORNO = ? ORDER BY L.ID_CBR_RETORNO_TITULOS"),
        {m_dados.idEmpresa, id});
    while (q.next()) {
        TLinhaRetorno l;
        l.id = q.value(0).toLongLong();
        l.titulo = q.value(1).toLongLong();
        l.localizado = txt(q.value(2));
        l.jaLiquidado = txt(q.value(3));
        l.semRegistro = txt(q.value(4));
        l.liquidadoLimite = txt(q.value(5));
        l.recusado = txt(q.value(6));
        l.seuNumero = txt(q.value(7));
        l.nossoNumero = txt(q.value(8));
        // Currency values pass through Currency::fromVariant, so Processar can compare
        // valorRecebido with a zero Currency.
        l.valorDocumento = Currency::fromVariant(q.value(9));
        l.valorPago = Currency::fromVariant(q.value(10));
        l.valorRecebido = Currency::fromVariant(q.value(11));
        l.valorDesconto = Currency::fromVariant(q.value(12));
        l.valorJuros = Currency::fromVariant(q.value(13));
        l.valorDespesa = Currency::fromVariant(q.value(14));
        l.dataOcorrencia = q.value(15).toDate();
        l.banco = txt(q.value(16));
        l.agencia = txt(q.value(17));
        l.ocorrencia = q.value(18).toInt();
        l.ocorrenciaDescricao = txt(q.value(19));
        l.historico = txt(q.value(20));
        l.motivos = q.value(21).toString();
        l.motivosDescricao = q.value(22).toString();
        l.cliente = q.value(23).toInt();
        l.clienteNome = txt(q.value(24));
        l.clienteDocumento = txt(q.value(25));
        r << l;
    }
    return r;
}

void TRetornoBoleto::MoverParaBackup(const QString& pasta, const QString& nome, const QDateTime& agora)
{
    const QDir f(pasta);
    const QString bkp = f.filePath(QStringLiteral("BKP"));
    // mkpath also succeeds when the folder is already there, so only a real failure raises.
    if (!QDir().mkpath(bkp)) throw EDados(QStringLiteral("Não foi possível criar a pasta \"") + bkp + QStringLiteral("\"."));
    const QString destino = QDir(bkp).filePath(nome);
    // QFile::rename does not overwrite an existing file, so an earlier copy has to leave the name
    // first. At 7 milliseconds "A.RET" becomes "A.RET.007"; a file already holding that name is
    // removed, again because the rename would fail on it.
    if (QFileInfo::exists(destino)) {
        const QString antigo = destino + QStringLiteral(".%1").arg(agora.time().msec(), 3, 10, QLatin1Char('0'));
        if (QFileInfo::exists(antigo)) QFile::remove(antigo);
        if (!QFile::rename(destino, antigo))
            throw EDados(QStringLiteral("Não foi possível renomear \"") + destino + QStringLiteral("\"."));
    }
    const QString origem = f.filePath(nome);
    // A missing source is accepted without an error. Arquivar meets this when the import has
    // already moved the file.
    if (QFileInfo::exists(origem) && !QFile::rename(origem, destino))
        throw EDados(QStringLiteral("Não foi possível mover \"") + origem + QStringLiteral("\" para \"") + bkp +
                     QStringLiteral("\"."));
}

TImportacaoRetorno TRetornoBoleto::Importar()
{
    // Everything the settlement needs is checked before the first file is opened: the account
    // plan, the collection settings, the return folder and the bank account. A missing setting
    // therefore stops the import with no file read and no row written.
    const int plano = m_dados.Empresa(QStringLiteral("ID_PLANO_BOLETO")).toInt();
    if (plano <= 0 || !m_dados.BuscaPlanoConta(plano))
        throw EDados(QStringLiteral("Plano de Contas de Recebimento de Boletos não configurado!"));
    if (!m_cbr.AbrirConfig()) throw EDados(QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
    QString pasta = txt(m_cbr.Config(QStringLiteral("DIRRECEBE")));
    // A separator is added only when neither kind ends the path. An empty setting stays empty, so
    // it is refused below instead of turning into the root folder "/".
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\'))) pasta += QLatin1Char('/');
    if (pasta.isEmpty() || !QDir(pasta).exists())
        throw EDados(QStringLiteral("Aviso!!! Diretório \"") + pasta +
                     QStringLiteral("\" configurado para retorno não existe, processo interronpido."));
    const int conta = m_cbr.Config(QStringLiteral("ID_CONTA_BANCO")).toInt();
    if (conta <= 0 || !m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CONTAS WHERE CODIGO = ?"), {conta}).isValid())
        throw EDados(QStringLiteral("Conta bancária da cobrança não configurada!\r\n"
                                   "Informe em Boleto > Configuração a conta em que o banco credita os boletos pagos."));

    // Files are taken in name order. Two patterns cover both spellings of the extension, and
    // removing repeats ensures that a name is processed once.
    QStringList arquivos = QDir(pasta).entryList({QStringLiteral("*.RET"), QStringLiteral("*.ret")}, QDir::Files, QDir::Name);
    arquivos.removeDuplicates();
    if (arquivos.isEmpty()) throw EDados(QStringLiteral("Não foi encontrado nenhum arquivo para processamento!"));

    TImportacaoRetorno res;
    for (const QString& nome : arquivos) {
        QFile f(QDir(pasta).filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            throw EDados(QStringLiteral("Erro ao processar os arquivos de retorno:\r\n") + f.errorString());
        const QByteArray conteudo = f.readAll();
        f.close();
        const QString md5 = Md5(conteudo);
        // The digest is taken from the content, so a renamed copy of a stored file is still
        // recognised.
        if (m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CBR_RETORNO WHERE LOWER(ARQUIVO_MD5) = ?"), {md5}).isValid()) {
            // With no callback set, a duplicate counts as declined. The files before this one were
            // committed separately, so they stay imported and their ids are returned together with
            // interrompida.
            if (!ConfirmarDuplicado || !ConfirmarDuplicado(nome)) {
                res.interrompida = true;
                return res;
            }
        }
        m_cbr.ConfigurarBoleta();
        TFiscBoletoBanco& b = m_cbr.FiscBoleto1();
        b.PastaRetorno = pasta;
        boleto::TRetornoArquivo ret;
        try {
            // Reading happens before the transaction opens, so a file the reader refuses leaves no
            // row. The reader's message is passed on without the prefix used for later failures.
            ret = b.LerRetorno(conteudo);
        } catch (const EBoleto& e) {
            throw EDados(e.Message());
        }
        // A file without titles stores nothing and is not moved, so the next import finds it in
        // the folder again.
        if (ret.Titulos.isEmpty()) continue;

        qint64 id = 0;
        try {
            // The header row, the title lines and the settlements share this transaction. An
            // exception from any title leaves the block before Confirma, so the whole file is
            // undone, including titles that had already been settled.
            TransacaoDados t(m_dados.Conexao());
            id = TCbrRETORNO(m_dados).GetNewIDCBR_RETORNO();
            const QDateTime agora = TAmbiente::Atual().Agora();
            // The content is stored as Latin-1, which maps each byte to one character. SITUACAO
            // starts at 0, the only status from which Processar and Arquivar will go on.
            m_dados.Executa(
                QStringLiteral("INSERT INTO CBR_RETORNO (ID_EMPRESA, ID_CBR_RETORNO, DTHORA_CADASTRO, ARQUIVO, ARQUIVO_NOME, "
                               "ARQUIVO_DATA, ARQUIVO_NUMERO, ARQUIVO_LOCAL, ARQUIVO_MD5, ARQUIVO_QUANT_TITULOS, SITUACAO) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                {m_dados.idEmpresa, id, agora, QString::fromLatin1(conteudo), nome.left(250), dataHoraOuNulo(ret.DataArquivo),
                 ret.Sequencia, pasta.left(300), md5, int(ret.Titulos.size())});

            int linha = 0;
            for (const boleto::TTituloRetorno& tr : ret.Titulos) {
                const int ocorrencia = int(tr.Ocorrencia);
                // The title in the company's remittance lines.
                TLocalizacao loc;
                const bool cnab400 = ret.Layout == boleto::TLayoutCnab::Cnab400;
                if (cnab400) {
                    loc.numero = numero(tr.NumeroDocumento);
                    if (loc.numero >= 0) {
                        // A remittance line may have no NBOLETO, and then its ID_CBR_TITULOS
                        // served as the boleto number. For 120, the search accepts a line with
                        // NBOLETO 120, or one without NBOLETO whose ID_CBR_TITULOS is 120. The
                        // latter comes first in the order, then the newest remittance.
                        QSqlQuery q = m_dados.Executa(
                            QStringLiteral("SELECT FIRST 1 L.ID_CBR_TITULOS FROM CBR_REMESSA_TITULOS L WHERE L.ID_EMPRESA = ? "
                                           "AND ((L.NBOLETO IS NULL AND L.ID_CBR_TITULOS = ?) OR L.NBOLETO = ?) "
                                           "ORDER BY CASE WHEN L.NBOLETO IS NULL THEN 0 ELSE 1 END, L.ID_CBR_REMESSA DESC"),
                            {m_dados.idEmpresa, loc.numero, loc.numero});
                        if (q.next()) {
                            loc.localizado = true;
                            loc.receber = q.value(0).toLongLong();
                        }
                    }
                } else {
                    // The number read is kept even when nothing matches, so the stored line still
                    // shows it in TITULO. Text that is not purely digits gives -1 and skips the
                    // search.
                    const qint64 lido = numero(tr.NossoNumero);
                    loc.numero = lido;
                    if (lido >= 0) {
                        // The lines whose boleto number appears in the nosso número read, kept when
                        // the bank builds exactly that nosso número from it.
                        const QString digitos = QString::number(lido);
                        // This only narrows the candidates. A nosso número of "0000000120"
                        // contains 120, but also 12, 20 and 0, so each row still has to pass the
                        // comparison below. The order decides between several that would pass,
                        // because the loop stops at the first.
                        QSqlQuery q = m_dados.Executa(
                            QStringLiteral("SELECT L.ID_CBR_TITULOS, L.NBOLETO, R.CARTEIRA FROM CBR_REMESSA_TITULOS L "
                                           "LEFT JOIN CBR_REMESSA R ON R.ID_CBR_REMESSA = L.ID_CBR_REMESSA "
                                           "WHERE L.ID_EMPRESA = ? AND POSITION(CAST(COALESCE(L.NBOLETO, L.ID_CBR_TITULOS) "
                                           "AS VARCHAR(20)) IN CAST(? AS VARCHAR(50))) > 0 "
                                           "ORDER BY CASE WHEN L.NBOLETO IS NULL THEN 0 ELSE 1 END, L.ID_CBR_REMESSA DESC"),
                            {m_dados.idEmpresa, tr.NossoNumero.trimmed()});
                        while (q.next() && !loc.localizado) {
                            const bool semNumero = q.value(1).isNull();
                            const qint64 n = semNumero ? q.value(0).toLongLong() : q.value(1).toLongLong();
                            boleto::TTituloCobranca t;
                            t.NumeroDocumento = QString::number(n);
                            // The wallet recorded on the remittance is preferred to the
                            // beneficiary's current one, because the nosso número has to be
                            // rebuilt with the wallet the title was sent under.
                            const QString carteira = txt(q.value(2)).isEmpty() ? b.Beneficiario().Carteira.trimmed()
                                                                                 : txt(q.value(2));
                            // Bank 1 expects the wallet in front of the number: wallet "17" and
                            // boleto 120 give "17120". Other banks take the number alone.
                            t.NossoNumero = b.Banco().Numero() == 1 ? carteira + t.NumeroDocumento : t.NumeroDocumento;
                            QString esperado;
                            try {
                                esperado = b.Banco().NossoNumero(b.Beneficiario(), t);
                            } catch (const EBoleto&) {
                                // A number the bank cannot build a nosso número from rules out
                                // this candidate, not the file.
                                continue;
                            }
                            // Both sides are compared as numbers written without leading zeros, so
                            // an expected "0000120" equals a 120 read from the file. An expected
                            // text that is not numeric becomes "-1" and cannot match, as the
                            // number read is not negative here. The second test accepts a file
                            // that carries the bare boleto number.
                            if (QString::number(numero(esperado)) == digitos || QString::number(n) == digitos) {
                                loc.localizado = true;
                                loc.numero = n;
                                loc.receber = q.value(0).toLongLong();
                            }
                        }
                    }
                }
                if (loc.localizado) {
                    // The remittance line can outlive its receivable. When no row of this company
                    // answers, receber drops to 0, which keeps the settlement below from opening
                    // it while the title still counts as located.
                    const QVariant s = m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = ? AND FKEMPRESA = ?"),
                                                     {loc.receber, m_dados.idEmpresa});
                    if (s.isValid()) loc.situacao = txt(s);
                    else loc.receber = 0;
                }
                // Taken before this title is settled, so TITULO_JALIQUIDADO tells whether it was
                // settled beforehand. Such a title is recorded but not settled again.
                const bool jaLiquidado = loc.localizado && loc.situacao == QLatin1String("T");

                // Only a payment settles, with the amounts the bank read.
                QString historico;
                // The order of these cases matters. The settlement needs a paid occurrence, an
                // amount above zero and an existing receivable; the two branches after it then
                // explain which of the last two was missing.
                if (!loc.localizado) {
                    historico = QStringLiteral("Título não Localizado.");
                } else if (jaLiquidado) {
                    historico = QStringLiteral("Título já se encontrada Liquidado.");
                } else if (paga(ocorrencia) && tr.ValorPago > Currency() && loc.receber > 0) {
                    TBaixaReceber baixa(m_dados);
                    TRecebimento r = baixa.Abrir(int(loc.receber));
                    r.plano = plano;
                    r.conta = conta;
                    r.forma = 1;
                    r.empresa = m_dados.idEmpresa;
                    // The receipt has one discount field, so discount and rebate are added: 5.00
                    // and 2.00 give 7.00.
                    r.desconto = (tr.ValorDesconto + tr.ValorAbatimento).roundCents();
                    r.juros = tr.ValorJuros.roundCents();
                    r.valorRecebido = tr.ValorPago.roundCents();
                    // What the payer paid beyond the balance is the bank's late charge.
                    if (r.valorRecebido > r.Saldo()) r.juros = (r.juros + (r.valorRecebido - r.Saldo())).roundCents();
                    TBaixaReceber::JurosSaiu(r);
                    TBaixaReceber::DescontoSaiu(r);
                    // Gravar reports a refusal as text, and an empty text means the receipt was
                    // accepted. A refusal is turned into an exception so that it rolls back the
                    // whole file and names the title concerned.
                    const QString recusa = baixa.Gravar(r);
                    if (!recusa.isEmpty())
                        throw EDados(QStringLiteral("Título %1: ").arg(loc.numero) + recusa);
                    historico = QStringLiteral("Título Liquidado.");
                } else if (paga(ocorrencia) && loc.receber > 0) {
                    historico = QStringLiteral("Título Localizado, sem valor pago.");
                } else if (paga(ocorrencia)) {
                    historico = QStringLiteral("Título Localizado, conta a receber não existe mais.");
                } else {
                    historico = QStringLiteral("Título Localizado.");
                }

                QStringList descricoes;
                // One description is added per reason, in the same order, so the lines of the two
                // joined texts correspond. Each text is cut to 300 characters separately.
                for (const QString& m : tr.Motivos) descricoes << boleto::DescricaoMotivoRejeicao(m);
                const bool semRegistro = ocorrencia == int(TTipoOcorrenciaBoleto::RetornoLiquidadoAposBaixaOuNaoRegistro);
                const auto sn = [](bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); };
                // Placeholders and values pair by position, so a column must be added in the same
                // place in both. Line numbers start at 1 for each file. VALOR_PAGO takes the
                // amount used for the settlement, while VALOR_RECEBIDO takes ValorLiquido, and it
                // is the latter that Processar tests.
                m_dados.Executa(
                    QStringLiteral("INSERT INTO CBR_RETORNO_TITULOS (ID_EMPRESA, ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS, TITULO, "
                                   "TITULO_LOCALIZADO, TITULO_JALIQUIDADO, TITULO_SEMREGISTRO, TITULO_LIQUIDADO_LIMITEP, "
                                   "TITULO_RECUSADO, SEU_NUMERO, NOSSO_NUMERO, VALOR_DOCUMENTO, VALOR_PAGO, VALOR_RECEBIDO, "
                                   "VALOR_DESCONTO, VALOR_JUROS, VALOR_DESPESA, DATA_OCORRENCIA, ID_BANCO, ID_AGENCIA, ORIGEM, "
                                   "FORMA_PAGAMENTO, TIPO_OCORRENCIA, TIPO_OCORRENCIA_DESC, HISTORICO, MOT_REJ_COMANDO, "
                                   "MOT_REJ_COMANDO_DESC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?)"),
                    {m_dados.idEmpresa, id, ++linha, loc.numero, sn(loc.localizado), sn(jaLiquidado), sn(semRegistro),
                     sn(semRegistro), sn(ocorrencia == int(TTipoOcorrenciaBoleto::RetornoRegistroRecusado)),
                     tr.SeuNumero.left(50), tr.NossoNumero.left(50), tr.ValorDocumento.roundCents().toVariant(),
                     tr.ValorPago.roundCents().toVariant(), tr.ValorLiquido.roundCents().toVariant(),
                     tr.ValorDesconto.roundCents().toVariant(), tr.ValorJuros.roundCents().toVariant(),
                     tr.ValorTarifa.roundCents().toVariant(), dataOuNulo(tr.DataOcorrencia), tr.BancoCobrador.left(3),
                     tr.AgenciaCobradora.left(11), QString(), QString(), ocorrencia,
                     boleto::DescricaoOcorrencia(tr.Ocorrencia).left(300), historico.left(300),
                     tr.Motivos.join(QLatin1Char('\n')).left(300), descricoes.join(QLatin1Char('\n')).left(300)});
            }
            // A named point between the last write and the commit: an exception raised here still
            // undoes the whole file.
            TPontosDeFalha::Passar("retorno.antes_commit");
            t.Confirma();
        } catch (const EFiscException& e) {
            throw EDados(QStringLiteral("Erro ao processar os arquivos de retorno:\r\n") + e.Message());
        }
        // The id is added only after the commit, so the list holds no return that was rolled back.
        res.retornos << id;
        try {
            // The file moves last, since a rollback could not bring it back. If the move fails,
            // the return stays stored and the file stays in the folder, where its digest makes the
            // next import ask about it.
            MoverParaBackup(pasta, nome, TAmbiente::Atual().Agora());
        } catch (const EFiscException& e) {
            throw EDados(QStringLiteral("Erro ao processar os arquivos de retorno:\r\n") + e.Message());
        }
    }
    return res;
}

void TRetornoBoleto::Processar(qint64 id)
{
    try {
        const std::optional<TCabecalhoRetorno> c = Ler(id);
        if (!c) throw EDados(QStringLiteral("Retorno não encontrado!"));
        // Refusing any status but 0 keeps a return from being applied twice.
        if (c->situacao != 0) throw EDados(QStringLiteral("Retorno já processado ou arquivado!"));
        TransacaoDados t(m_dados.Conexao());
        const QString retorno = QString::number(id);
        for (const TLinhaRetorno& l : Linhas(id)) {
            using T = TTipoOcorrenciaBoleto;
            const T oc = T(l.ocorrencia);
            // The occurrence is checked before any line is skipped, so an unexpected one stops the
            // return even on a title that was not located. The transaction then drops the updates
            // made for earlier lines.
            switch (oc) {
            case T::RetornoBaixadoInstAgencia:
            case T::RetornoBaixadoViaArquivo:
            case T::RetornoBaixaSimples:
            case T::RetornoDebitoTarifas:
            case T::RetornoLiquidado:
            case T::RetornoLiquidadoAposBaixaOuNaoRegistro:
            case T::RetornoRegistroConfirmado:
            case T::RetornoRegistroRecusado: break;
            default: throw EDados(QStringLiteral("Tipo de ocorrência do título de retorno não esperada, favor chamar suporte!"));
            }
            if (l.localizado == QLatin1String("N")) continue;
            // A payment counts with money received; the other occurrences are the bank's word on
            // the title whatever the amount.
            if ((oc == T::RetornoLiquidado || oc == T::RetornoLiquidadoAposBaixaOuNaoRegistro) && l.valorRecebido <= Currency())
                continue;
            // Takes the lowest CODIGO among receivables with the same boleto number, the same
            // choice as in Linhas, so the customer listed belongs to the receivable updated.
            const QVariant receber = m_dados.Valor(
                QStringLiteral("SELECT FIRST 1 CODIGO FROM CRECEBER WHERE FKEMPRESA = ? AND NBOLETO = ? ORDER BY CODIGO"),
                {m_dados.idEmpresa, l.titulo});
            // A title whose receivable cannot be found is passed over, and the return can still be
            // completed.
            if (!receber.isValid()) continue;
            const QDateTime dataOcorrencia = l.dataOcorrencia.isValid() ? QDateTime(l.dataOcorrencia, QTime(0, 0)) : QDateTime();
            // A line without an occurrence date writes NULL to REGISTRO_DATA.
            const QVariant data = dataOcorrencia.isValid() ? QVariant(dataOcorrencia) : QVariant(QMetaType(QMetaType::QDateTime));
            switch (oc) {
            case T::RetornoBaixadoInstAgencia:
                m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET RETORNO_ID_CBR_RETORNO = ?, RETORNO_LIMITE_PRAZO = 'S', "
                                               "REGISTRO_DATA = ?, REGISTRO_ARQUIVO = ?, REGISTRO_HISTORICO = 'LIMITE' "
                                               "WHERE CODIGO = ?"),
                                {retorno, data, c->nome.left(255), receber});
                break;
            case T::RetornoLiquidadoAposBaixaOuNaoRegistro:
                m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET RETORNO_SEM_REGISTRO = 'S', RETORNO_ID_CBR_RETORNO = ? "
                                               "WHERE CODIGO = ?"),
                                {retorno, receber});
                break;
            case T::RetornoRegistroConfirmado:
            case T::RetornoRegistroRecusado:
                // "R" stands for a confirmed registration and "E" for a refused one. The return
                // goes into REGISTRO_ID_CBR_RETORNO, apart from the RETORNO_ID_CBR_RETORNO of the
                // other occurrences, so a payment does not erase which return answered the
                // registration.
                m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET REGISTRO_ID_CBR_RETORNO = ?, REGISTRO_STATUS = ?, "
                                               "REGISTRO_DATA = ?, REGISTRO_ARQUIVO = ? WHERE CODIGO = ?"),
                                {retorno, oc == T::RetornoRegistroConfirmado ? QStringLiteral("R") : QStringLiteral("E"), data,
                                 c->nome.left(255), receber});
                break;
            // Payments, the two other write-offs and tariffs only note which return mentioned the
            // title. The settlement itself was already made by Importar.
            default:
                m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET RETORNO_ID_CBR_RETORNO = ? WHERE CODIGO = ?"),
                                {retorno, receber});
                break;
            }
        }
        // The status changes in the same transaction as the receivables, so a return is marked
        // processed only if all its updates are kept.
        m_dados.Executa(QStringLiteral("UPDATE CBR_RETORNO SET SITUACAO = 1, DTHORA_PROCESSAMENTO = ? "
                                       "WHERE ID_EMPRESA = ? AND ID_CBR_RETORNO = ?"),
                        {TAmbiente::Atual().Agora(), m_dados.idEmpresa, id});
        t.Confirma();
    } catch (const EFiscException& e) {
        throw EDados(QStringLiteral("Erro no processamento do arquivo: \r\n\r\n") + e.Message());
    }
}

void TRetornoBoleto::Arquivar(qint64 id)
{
    try {
        const std::optional<TCabecalhoRetorno> c = Ler(id);
        if (!c) throw EDados(QStringLiteral("Retorno não encontrado!"));
        if (c->situacao != 0) throw EDados(QStringLiteral("Retorno já processado ou arquivado!"));
        {
            // The inner block ends the transaction before the file is touched. A failed move is
            // still reported, but the return remains archived.
            TransacaoDados t(m_dados.Conexao());
            m_dados.Executa(QStringLiteral("UPDATE CBR_RETORNO SET SITUACAO = 2, DTHORA_ARQUIVAMENTO = ? "
                                           "WHERE ID_EMPRESA = ? AND ID_CBR_RETORNO = ?"),
                            {TAmbiente::Atual().Agora(), m_dados.idEmpresa, id});
            t.Confirma();
        }
        // Uses the folder stored at import time, so a later change of the configured return folder
        // does not matter here.
        MoverParaBackup(c->local, c->nome, TAmbiente::Atual().Agora());
    } catch (const EFiscException& e) {
        throw EDados(QStringLiteral("Erro no arquivamento do arquivo: \r\n\r\n") + e.Message());
    }
}
