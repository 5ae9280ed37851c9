/*
 * Closes one calendar month of NF-e for the accountant: the month's authorised and cancelled notes
 * are written as XML and DANFE PDF into a folder of the run, a report PDF is added, and the XML
 * files with the report are zipped. inicio, fim and empresa have to be set first, because the
 * queries and paths derive from them. Abrir fills m_pagina with those paths, and Gerar calls it
 * again by itself when the month has changed. m_lista and m_caminhoPdf are filled once the archive
 * is checked, and Email takes its second attachment from m_caminhoPdf. Failures travel as
 * exceptions up to Abrir or Gerar, which log them, tell the user and return an empty or false
 * result.
 */
#include "backoffice/nfe/fechamento/FechamentoNFe.h"

#include "backoffice/nfce/GestaoNFCe.h"
#include "backoffice/nfe/ConsultaNFe.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

const QString kModulo = QStringLiteral("NFe");
const QString kTitulo = QStringLiteral("Finalizar Mês Fiscal");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A NULL column and a text of blanks both come back as an empty string, so callers need to test
// isEmpty() alone.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Sets the closing's own failures apart from those of the database or the engine. The inherited
// constructors let it be thrown with just the message, which Gerar shows to the user.
class EFechamentoNFe : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// A file just written: it must be on disk and not empty.
void exigirArquivo(const QString& arquivo)
{
    // isFile() also turns down a folder of that name; a size of 0 is what a full disk can leave
    // behind after the file was opened.
    const QFileInfo f(arquivo);
    if (!f.isFile() || f.size() <= 0)
        throw EFechamentoNFe(u("Não foi possível gravar o arquivo ") + arquivo + u(". O fechamento foi interrompido."));
}

// Tests by really creating the folder and a small file in it, and removes the file again. The
// folder itself stays, so a true result also means that it exists.
bool pastaGravavel(const QString& pasta)
{
    // The blank test comes first, so mkpath runs only for a real name; mkpath also succeeds when
    // the folder is already there.
    if (pasta.trimmed().isEmpty() || !QDir().mkpath(pasta)) return false;
    QFile teste(QDir(pasta).filePath(QStringLiteral(".gravavel")));
    if (!teste.open(QIODevice::WriteOnly)) return false;
    teste.close();
    teste.remove();
    return true;
}

} // namespace

QString TLinhaRelatorioMes::TextoSituacao() const
{
    return uFiltroNFe::TextoSituacao(situacao);
}

TFechamentoNFe::TFechamentoNFe(TDados& dados, TdmNFe& dm) : m_dados(dados), m_dm(dm)
{
    // A default that the owner may replace before Abrir, which skips the step when the function is
    // emptied. GravarRelatorio gets no default: Gerar fails until one is set.
    ConfigurarMotor = [](TdmNFe& m) { m.ConfiguraNFe(QStringLiteral("NFe")); };
}

// The month key shared by the folder, the archive and the report: 5 March 2024 gives "202403".
QString TFechamentoNFe::MesDe(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMM"));
}

QString TFechamentoNFe::NomeRelatorio(const QString& mes)
{
    return QStringLiteral("Lista NF-e Ref.") + mes + QStringLiteral(".pdf");
}

// A company of 0 or less means the one in use, read from m_dados at each call rather than kept.
int TFechamentoNFe::empresaAtual() const
{
    return empresa > 0 ? empresa : m_dados.idEmpresa;
}

// Joins the configured base folder and the company's CNPJ without its punctuation. Dropping the
// slash matters for the path: "12.345.678/0001-90" becomes the one folder "12345678000190" instead
// of two nested ones.
QString TFechamentoNFe::pastaEmpresa()
{
    const QString cnpj =
        texto(m_dados.Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {empresaAtual()}))
            .remove(QRegularExpression(QStringLiteral("[\\s()\\[\\],\\-./]")));
    QString base = texto(m_dados.Valor(QStringLiteral("SELECT PATHENVIADA_NFE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                       {empresaAtual()}));
    // Stored Windows separators become '/', which Qt takes on each platform; cleanPath below then
    // removes a doubled one when the base already ends in a slash.
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With an empty base this would be a folder at the root of the drive, which is why the base is
    // tested below before pastaGravavel, whose test creates the folder.
    QString pasta = QDir::cleanPath(base + QLatin1Char('/') + cnpj);
    // A folder of another computer (or none): the user's own data folder.
    if (base.isEmpty() || !pastaGravavel(pasta))
        pasta = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                                QStringLiteral("/NFe/") + cnpj);
    return pasta;
}

// Works on a local page and copies it to m_pagina at the end, so a failure in the set-up or in a
// query leaves the former page as it was.
std::optional<TPaginaFechamento> TFechamentoNFe::Abrir()
{
    try {
        if (ConfigurarMotor) ConfigurarMotor(m_dm);
        TPaginaFechamento p;
        p.EmailContador =
            texto(m_dados.Valor(QStringLiteral("SELECT EMAIL_CONTADOR FROM EMPRESA WHERE CODIGO = ?"), {empresaAtual()}));
        p.Mes = MesDe(inicio);
        p.PastaEmpresa = pastaEmpresa();
        // Ends in '/', because Gerar appends the name of the run straight to it.
        p.PastaMes = p.PastaEmpresa + QLatin1Char('/') + p.Mes + QLatin1Char('/');
        // One name for the archive the page offers and the one "Gerar" writes.
        p.Arquivo = p.PastaEmpresa + QLatin1Char('/') + p.Mes + QStringLiteral(".zip");
        // Until a run has finished, the report's folder is that of the month; Gerar then puts the
        // run's own folder here.
        p.PastaRelatorio = p.PastaMes;
        m_pagina = p;
        return p;
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("fechamento: configuracao"), QString::fromUtf8(e.what()));
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// The notes that get files: status "2" and "3" of the period, both end dates included, in order of
// number.
QVector<TNFeDoMes> TFechamentoNFe::NFeDoMes() const
{
    QVector<TNFeDoMes> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT NUMERO, DATA_EMISSAO, CHAVE, TRIB_FED, TRIB_EST, TRIB_MUN, SITUACAO, SERIE, XML, "
                       "XML_CANCELAMENTO FROM NFE_MASTER WHERE SITUACAO IN ('2', '3') AND DATA_EMISSAO BETWEEN ? AND ? "
                       "AND FKEMPRESA = ? ORDER BY NUMERO"),
        {inicio, fim, empresaAtual()});
    while (q.next()) {
        TNFeDoMes n;
        // Columns are read by position, so the SELECT list and these indexes have to change
        // together.
        n.numero = q.value(0).toInt();
        n.emissao = q.value(1).toDate();
        n.chave = texto(q.value(2));
        n.tribFed = Currency::fromVariant(q.value(3));
        n.tribEst = Currency::fromVariant(q.value(4));
        n.tribMun = Currency::fromVariant(q.value(5));
        n.situacao = texto(q.value(6));
        n.serie = texto(q.value(7));
        // Unlike the other texts, both XMLs are kept exactly as stored; gravarNota trims them only
        // to see whether they are blank.
        n.xml = q.value(8).toString();
        n.xmlCancelamento = q.value(9).toString();
        r << n;
    }
    return r;
}

// Covers more than the archive does: "5" and "6" are listed too, though no file is written for
// them. Sorting by status first keeps each status in one block of the report.
QVector<TLinhaRelatorioMes> TFechamentoNFe::RelatorioDoMes() const
{
    QVector<TLinhaRelatorioMes> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT NUMERO, DATA_EMISSAO, CHAVE, SITUACAO, PROTOCOLO, TOTAL FROM NFE_MASTER WHERE SITUACAO IN "
                       "('2', '3', '5', '6') AND DATA_EMISSAO BETWEEN ? AND ? AND FKEMPRESA = ? "
                       "ORDER BY SITUACAO, DATA_EMISSAO, NUMERO"),
        {inicio, fim, empresaAtual()});
    while (q.next()) {
        TLinhaRelatorioMes l;
        l.numero = q.value(0).toInt();
        l.emissao = q.value(1).toDate();
        l.chave = texto(q.value(2));
        l.situacao = texto(q.value(3));
        l.protocolo = texto(q.value(4));
        l.total = Currency::fromVariant(q.value(5));
        r << l;
    }
    return r;
}

// The note's XML and DANFE in `pasta`; the XML's path, or empty when the stored XML holds no note.
QString TFechamentoNFe::gravarNota(const TNFeDoMes& n, const QString& pasta)
{
    // The engine's list is shared through m_dm. Emptying it first makes sure that notas[0] below
    // is this note and not one left by the previous call.
    TNotasFiscais& notas = m_dm.FiscNFe.NotasFiscais();
    notas.Clear();
    const bool cancelada = n.situacao == QLatin1String("3");
    // A cancelled note prefers its cancellation XML; when that column is blank, the XML of the
    // issue is used.
    const QString xml = cancelada && !n.xmlCancelamento.trimmed().isEmpty() ? n.xmlCancelamento : n.xml;
    bool carregou = false;
    // An unreadable XML is logged and the note passed over, so one bad record does not stop the
    // month. Files that cannot be written are treated differently: they throw and end the run.
    try {
        carregou = !xml.trimmed().isEmpty() && notas.LoadFromString(xml) && notas.Count() > 0;
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("fechamento: XML ilegivel"),
                    QStringLiteral("NF-e %1: %2").arg(n.numero).arg(QString::fromUtf8(e.what())));
    }
    if (!carregou) {
        notas.Clear();
        TLog::Aviso(kModulo, QStringLiteral("fechamento: NF-e sem XML"), QString::number(n.numero));
        return {};
    }
    NotaFiscal& nota = notas[0];
    QString chave = nota.NumID();
    // The XML's Id is the access key with "NFe" in front; the key check and the file names need
    // the bare key.
    chave.remove(QRegularExpression(QStringLiteral("^NFe"), QRegularExpression::CaseInsensitiveOption));
    // Files are named after the key: one that is not a key never enters a path.
    if (!TGestaoNFCe::ChaveAcessoValida(chave)) {
        TLog::Aviso(kModulo, QStringLiteral("fechamento: chave invalida no XML"), QString::number(n.numero));
        return {};
    }
    // The DANFE, marked cancelled for "3", with the note's approximate taxes.
    m_dm.ImpressoraA4NFe(QStringLiteral("NFe"));
    TFiscNFeDANFeRL& d = m_dm.FiscNFeDANFeRL1;
    // Lowers the flag on leaving the method, also by an exception. The DANFE component belongs to
    // the shared module, and a later print would otherwise come out marked as cancelled.
    struct Restaura
    {
        TFiscNFeDANFeRL& d;
        ~Restaura() { d.Cancelada = false; }
    } restaura{d};
    // No preview or status window here: the method runs once for each note of the month.
    d.MostraPreview = false;
    d.MostraStatus = false;
    d.Cancelada = cancelada;
    d.vTribFed = n.tribFed;
    d.vTribEst = n.tribEst;
    d.vTribMun = n.tribMun;
    d.SetPathPDF(pasta);
    const QString pdf = QDir(pasta).filePath(chave + QStringLiteral("-nfe.pdf"));
    {
        // The file is closed before exigirArquivo looks at its size, since bytes still in the
        // buffer would not count.
        QFile f(pdf);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFechamentoNFe(u("Não foi possível gravar o arquivo ") + pdf + u(". O fechamento foi interrompido."));
        nota.ImprimirPDF(f);
        f.close();
    }
    exigirArquivo(pdf);
    const QString nome = chave + QStringLiteral("-nfe.xml");
    const QString arquivo = QDir(pasta).filePath(nome);
    // A refusal by GravarXML becomes the closing's own exception: no file is written under the
    // name with " (XML)", so exigirArquivo throws with that text in its message.
    if (!nota.GravarXML(nome, pasta)) exigirArquivo(arquivo + QStringLiteral(" (XML)"));
    exigirArquivo(arquivo);
    return arquivo;
}

// Checks the period and the open notes, prepares the paths, writes the notes, then the report,
// then the archive. The result is true only when the whole chain went through.
bool TFechamentoNFe::Gerar(const std::function<void(int, int)>& progresso)
{
    // One closing is one month, because the folder, the archive and the report carry a single
    // yyyymm: 1 to 31 March passes, 31 March to 1 April is refused.
    if (!inicio.isValid() || !fim.isValid() || inicio.year() != fim.year() || inicio.month() != fim.month()) {
        TDialogo::Mensagem(u("Período Inválido"));
        return false;
    }
    // Cleared before the first step that can fail, so after a failed run the list and the report
    // path do not point to the files of an earlier one.
    m_lista.clear();
    m_caminhoPdf.clear();
    try {
        // FIRST 1 is enough, as a single pending note refuses the whole month.
        const QVariant pendente = m_dados.Valor(
            QStringLiteral("SELECT FIRST 1 NUMERO FROM NFE_MASTER WHERE FKEMPRESA = ? AND SITUACAO IN ('1', '4', '7') "
                           "AND DATA_EMISSAO BETWEEN ? AND ?"),
            {empresaAtual(), inicio, fim});
        if (pendente.isValid()) {
            TDialogo::Mensagem(u("Existem Notas em ABERTO, CONTINGÊNCIA ou com DUPLICIDADE!") + QStringLiteral("\n") +
                               u("Não é Possivel Continuar!"));
            return false;
        }
        // The page is computed again when the period moved to another month or when no page was
        // made yet. Abrir has shown its own message when it returns nothing.
        if (m_pagina.Mes != MesDe(inicio) || m_pagina.PastaEmpresa.isEmpty()) {
            if (!Abrir()) return false;
        }
        // The archive is made anew: the one of an earlier run never goes out in place of this one.
        if (QFile::exists(m_pagina.Arquivo) && !QFile::remove(m_pagina.Arquivo))
            throw EFechamentoNFe(u("Não foi possível substituir o arquivo ") + m_pagina.Arquivo);
        // A fresh folder of this run.
        const QString base = m_pagina.PastaMes + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString pasta = base;
        // A second run within the same second takes "-2", the next one "-3", so two runs do not
        // mix their files.
        for (int i = 2; QFileInfo::exists(pasta); ++i) pasta = base + QStringLiteral("-%1").arg(i);
        if (!QDir().mkpath(pasta)) throw EFechamentoNFe(u("Não foi possível criar a pasta ") + pasta);
        // Set before the notes are written, so PastaExecucao() also leads to the files of a run
        // that stopped halfway.
        m_pastaExecucao = pasta;
        const QVector<TNFeDoMes> notas = NFeDoMes();
        int feitas = 0;
        QStringList lista;
        for (const TNFeDoMes& n : notas) {
            const QString arquivo = gravarNota(n, pasta);
            if (!arquivo.isEmpty()) lista << arquivo;
            // Notes without a usable XML are counted too, so that the progress reaches its end:
            // with 3 notes and one passed over it goes 1, 2, 3 of 3 while the list gets 2 paths.
            ++feitas;
            if (progresso) progresso(feitas, int(notas.size()));
        }
        m_dm.FiscNFe.NotasFiscais().Clear();
        const QString relatorio = QDir(pasta).filePath(NomeRelatorio(m_pagina.Mes));
        // A missing writer counts as a failure, because the report is part of the archive.
        if (!GravarRelatorio || !GravarRelatorio(RelatorioDoMes(), inicio, fim, relatorio))
            throw EFechamentoNFe(u("Não foi possível gravar o arquivo ") + relatorio + u(". O fechamento foi interrompido."));
        exigirArquivo(relatorio);
        lista << relatorio;
        // The list holds the XML files and the report; the DANFE PDFs stay in the run's folder.
        TGestaoNFCe::CompactarXML(lista, m_pagina.Arquivo);
        exigirArquivo(m_pagina.Arquivo);
        // The results are published only now, with the archive on disk and not empty.
        m_lista = lista;
        m_caminhoPdf = relatorio;
        m_pagina.PastaRelatorio = pasta + QLatin1Char('/');
        TLog::Passo(kModulo, QStringLiteral("fechamento do mes"),
                    m_pagina.Mes + QStringLiteral(" | ") + QString::number(notas.size()) + QStringLiteral(" NF-e | ") +
                        m_pagina.Arquivo);
    } catch (const std::exception& e) {
        // Whichever step failed, the shared engine must not keep a note of this closing loaded.
        // The files written so far remain in the run's folder.
        m_dm.FiscNFe.NotasFiscais().Clear();
        TLog::Erro(kModulo, QStringLiteral("fechamento do mes"), QString::fromUtf8(e.what()));
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        return false;
    }
    TDialogo::Informar(kTitulo, QStringLiteral("Arquivos Gerados. Clique em Enviar E-Mail !"));
    return true;
}

// Only composes the fields and sends nothing. The archive path is the caller's, so it need not be
// the one of m_pagina.
std::optional<TEmailFechamento> TFechamentoNFe::Email(const QString& emailContador, const QString& arquivo) const
{
    if (emailContador.trimmed().isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Informe E-mail do Contador!"));
        return std::nullopt;
    }
    TEmailFechamento e;
    e.nome = texto(m_dados.Valor(QStringLiteral("SELECT FANTASIA FROM EMPRESA WHERE CODIGO = ?"), {empresaAtual()}));
    e.tipo = QStringLiteral("NFE");
    e.tituloAnexo = QStringLiteral("NFE EMITIDAS");
    e.para = emailContador.trimmed();
    e.assunto = QStringLiteral("XML E DANFE NF-e REF.") + MesDe(fim);
    e.mensagem = QStringLiteral("SEGUE EM ANEXO XML REF. ") + inicio.toString(QStringLiteral("ddMMyyyy")) +
                 QStringLiteral(" A ") + fim.toString(QStringLiteral("ddMMyyyy"));
    // The report path is empty when the last run did not finish; the caller has to check both
    // paths before mailing.
    e.anexos = QStringList{arquivo.trimmed(), m_caminhoPdf};
    return e;
}
