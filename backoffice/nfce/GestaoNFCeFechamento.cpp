// F6, F8, Ctrl+E, F11: the stored receipt previewed, printed, e-mailed or sent by WhatsApp, and the
// month's closing for the accountant. Every document comes from its stored XML; nothing is built
// again from the rows.
#include "backoffice/nfce/GestaoNFCe.h"

#include "backoffice/nfce/GestaoNFCeInterno.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"
#include "common/relatorios/WhatsApp.h"
#include "fiscal/print/FiscNFeDANFCeFortes.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfe_mail/FiscMailSMTP.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <zip.h>

#include <atomic>
#include <memory>

using namespace uGestaoNFCe;

namespace {

// Names a month as year and month: 15 March 2024 gives "202403". The same text names the closing's
// folder and archive, goes into the mail's subject and tells whether a prepared page still belongs
// to the filtered month.
QString mesDe(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMM"));
}

// The company folder's name: the CNPJ's digits and letters only, so no other character of the
// column reaches a path.
QString soDigitosELetras(const QString& texto)
{
    // Example: "12.345/0001-AB" becomes "123450001AB". Only ASCII ranges are tested, so accented
    // letters are dropped too; a text with none of these characters gives an empty name.
    QString r;
    for (QChar c : texto)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            r += c;
    return r;
}

} // namespace

// ---- F6 --------------------------------------------------------------------------------------

void TGestaoNFCe::Visualizar1Click()
{
    // Previews the stored document on an engine that belongs to the screen, so the data module's
    // printer and configuration are left alone. Without a current row nothing happens.
    const TLinhaNFCe* l = LinhaAtual();
    if (!l) return;
    try {
        const QString xml = Xml(l->Codigo);
        if (xml.trimmed().isEmpty()) {
            TDialogo::Mensagem(QStringLiteral("O XML da NFC-e não está disponível."));
            return;
        }
        // The screen's own engine serves only the preview (no web service).
        if (!m_motorVisualizacao) m_motorVisualizacao = std::make_unique<TFiscNFeServicos>();
        // Its DANFCe: the roll layout (margins 8 mm top and bottom, 6 mm left, 5.1 mm right, items
        // in "Lucida Console", two decimals), preview on.
        if (!m_danfceVisualizacao) m_danfceVisualizacao = std::make_unique<TFiscNFeDANFCeFortes>();
        TFiscNFeServicos& m = *m_motorVisualizacao;
        // The engine outlives each preview, so the receipt of the previous one is removed before
        // the new XML is loaded.
        m.NotasFiscais().Clear();
        if (!m.NotasFiscais().LoadFromString(xml)) throw ENFCeGestao(QStringLiteral("XML sem NFC-e."));
        TFiscNFeDANFCeFortes& d = *m_danfceVisualizacao;
        d.MostraPreview = true;
        // The stored XML is the same before and after a cancellation here, so the cancelled state
        // has to come from the row, as do the three tax amounts.
        d.Cancelada = l->Situacao == QLatin1String("C");
        d.vTribFed = l->TribFed;
        d.vTribEst = l->TribEst;
        d.vTribMun = l->TribMun;
        // The layout is attached only for the print and detached right after; the handler below
        // detaches it too when printing throws.
        m.SetDANFE(&d);
        m.NotasFiscais().Imprimir();
        m.SetDANFE(nullptr);
        d.Cancelada = false;
    } catch (const std::exception& e) {
        if (m_motorVisualizacao) m_motorVisualizacao->SetDANFE(nullptr);
        TDialogo::Mensagem(QStringLiteral("Erro ao visualizar a NFC-e: ") + QString::fromUtf8(e.what()));
    }
}

// Printing goes through the data module, which receives the row's status and tax amounts along
// with the XML. Without a row or a module the click is ignored; an exception is shown in a dialog.
void TGestaoNFCe::Imprimir1Click()
{
    const TLinhaNFCe* l = LinhaAtual();
    if (!l || !m_dm) return;
    try {
        m_dm->ImprimirNFe(Xml(l->Codigo), l->Situacao, QStringLiteral("NFCe"), l->TribFed, l->TribMun, l->TribEst);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Imprimir NFC-e"), QString::fromUtf8(e.what()));
    }
}

// ---- F8 and Ctrl+E ---------------------------------------------------------------------------

std::optional<TGestaoNFCe::TEmailNFCe> TGestaoNFCe::btnEmailClick()
{
    // Builds the e-mail page's contents and sends nothing. An empty result means that there is no
    // page to open; a missing XML or an exception has then already been reported to the user.
    const TLinhaNFCe* l = LinhaAtual();
    if (!l || !m_dm) return std::nullopt;
    TEmailNFCe r;
    try {
        m_dados.AbreTerminal();
        m_dm->ImpressoraA4NFCe(QStringLiteral("NFCe"));
        m_dm->ConfiguraNFe(QStringLiteral("NFCe"));
        r.Xml = Xml(l->Codigo);
        if (r.Xml.trimmed().isEmpty()) {
            TDialogo::Mensagem(QStringLiteral("O XML da NFC-e não está disponível."));
            return std::nullopt;
        }
        // The data module's document list is shared with the WhatsApp and closing methods, so it
        // is emptied before this receipt goes in and index 0 is the receipt just loaded.
        TNotasFiscais& notas = m_dm->FiscNFe.NotasFiscais();
        notas.Clear();
        if (!notas.LoadFromString(r.Xml)) throw ENFCeGestao(QStringLiteral("XML sem NFC-e."));
        // A key that is not one (an "INUTILIZADA" placeholder) never names a file.
        if (ChaveAcessoValida(notas[0].NumID())) notas.GravarXML();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("E-mail da NFC-e"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    r.Numero = l->Numero;
    r.Nome = m_dados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed();
    // The key checked here is the row's, whereas the file above was named after the key inside the
    // XML. A row without a valid key gives a page with no attachment listed.
    if (ChaveAcessoValida(l->Chave)) r.Anexos << l->Chave;
    r.Destinatario = l->Email;
    r.Assunto = QStringLiteral("NFC-e nº") + QString::number(l->Numero);
    r.Mensagem = QStringLiteral("SEGUE EM ANEXO XML E DANFE NFC-e nº") + QString::number(l->Numero);
    r.TribFed = l->TribFed;
    r.TribEst = l->TribEst;
    r.TribMun = l->TribMun;
    r.PastaPDF = m_dm->Parametros().TextoConfig(QStringLiteral("PATHPDF")).trimmed();
    return r;
}

bool TGestaoNFCe::btnWhatsClick()
{
    // Returns false on each early exit without a dialog; an invalid key, a failed PDF and any
    // other exception are written to the log instead.
    const TLinhaNFCe* l = LinhaAtual();
    if (!l || !m_dm) return false;
    try {
        const QString xml = Xml(l->Codigo);
        if (xml.trimmed().isEmpty()) return false;
        // The PDF is named after the key: a key that is not one sends nothing.
        if (!ChaveAcessoValida(l->Chave)) {
            TLog::Aviso(kModulo, QStringLiteral("WhatsApp sem chave valida"), QString::number(l->Numero));
            return false;
        }
        m_dados.AbreTerminal();
        m_dm->ImpressoraA4NFCe(QStringLiteral("NFCe"));
        m_dm->ConfiguraNFe(QStringLiteral("NFCe"));
        TNotasFiscais& notas = m_dm->FiscNFe.NotasFiscais();
        notas.Clear();
        // The load comes first in the condition, since index 0 exists only after it succeeds. The
        // key in the XML must also equal the row's, or the customer could receive a document other
        // than the one on the selected row.
        if (!notas.LoadFromString(xml) || notas[0].NumID() != l->Chave) return false;
        TFiscNFeDANFCeFortesA4& a4 = m_dm->FiscNFeDANFCeFortesA41;
        const QString arquivo = a4.ArquivoPDFNota(notas[0].NFe());
        // A PDF already on disk for this document is sent again as it is; it is generated only
        // when absent.
        if (!QFile::exists(arquivo)) {
            // Preview is turned off so that no window opens while the PDF is written. The layout
            // object is shared, so the earlier setting is put back on both the normal and the
            // failing path.
            const bool preview = a4.MostraPreview;
            a4.MostraPreview = false;
            try {
                notas.ImprimirPDF();
            } catch (const std::exception& e) {
                a4.MostraPreview = preview;
                TLog::Aviso(kModulo, QStringLiteral("PDF para WhatsApp"), QString::fromUtf8(e.what()));
                return false;
            }
            a4.MostraPreview = preview;
        }
        // ImprimirPDF gives no result to test, so the file itself is the proof that it worked; the
        // send must not start without it.
        if (!QFile::exists(arquivo)) return false;
        return TWhatsApp::PerguntarEEnviar(
            m_dados, QStringLiteral("Enviar NFC-e por WhatsApp"), l->Whatsapp,
            QStringLiteral("Conforme solicitado, segue o DANFE da NFC-e número ") + QString::number(l->Numero) +
                QStringLiteral("."),
            arquivo, QStringLiteral("NFCE"), l->Razao, m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed());
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("WhatsApp da NFC-e"), QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- F11 and the month's closing -------------------------------------------------------------

std::optional<TGestaoNFCe::TPaginaMesNFCe> TGestaoNFCe::btnPDFClick()
{
    // Prepares the month's page for the accountant: checks the receipts, collects the addresses
    // and derives the paths. BitBtn1Click calls it too when it has no page for the filtered month.
    if (!m_dm) return std::nullopt;
    try {
        m_dados.AbreTerminal();
        // The totals are corrected before the divergent receipts are listed, so the list reflects
        // the rows as the correction left them.
        CorrigirTotaisDivergentes();
        m_dm->ImpressoraA4NFCe(QStringLiteral("NFCe"));
        m_dm->ConfiguraNFe(QStringLiteral("NFCe"));
        const QString divergentes = ListarNFCeDivergentes();
        // One divergent receipt is enough to refuse the page; the user gets the list and has to
        // recover them with F4 first.
        if (!divergentes.isEmpty()) {
            TDialogo::Mensagem(QStringLiteral("Recupere as NFC-e:\r\n") + divergentes);
            return std::nullopt;
        }
        TPaginaMesNFCe p;
        const QSqlRecord e =
            Primeira(m_dados.Conexao(), QStringLiteral("SELECT CNPJ, EMAIL_CONTADOR FROM EMPRESA WHERE CODIGO = ?"),
                     {m_dados.idEmpresa});
        p.Email = Texto(e, "EMAIL_CONTADOR");
        QSqlQuery q = Executa(m_dados.Conexao(),
                              QStringLiteral("SELECT DISTINCT EMAIL FROM CONTADOR WHERE EMAIL IS NOT NULL ORDER BY EMAIL"));
        while (q.next())
            if (!q.value(0).toString().trimmed().isEmpty()) p.Contadores << q.value(0).toString().trimmed();
        const QString cnpj = soDigitosELetras(Texto(e, "CNPJ"));
        // With no folder configured for the XML files, the process's current directory becomes the
        // base.
        QString base = m_dm->FiscNFe.Configuracoes().Arquivos().PathNFe().trimmed();
        if (base.isEmpty()) base = QDir::currentPath();
        // cleanPath removes doubled separators: base "/nfe/" and CNPJ "123" give "/nfe/123".
        const QString empresa = QDir::cleanPath(base + QLatin1Char('/') + cnpj);
        p.Mes = mesDe(Filtro.inicio);
        // For March 2024 under "/nfe/123" the archive is "/nfe/123/202403.ZIP" and the report
        // folder "/nfe/123/202403/", side by side.
        p.Arquivo = empresa + QLatin1Char('/') + p.Mes + QStringLiteral(".ZIP");
        p.PastaRelatorio = empresa + QLatin1Char('/') + p.Mes + QLatin1Char('/');
        // The copy kept here is what BitBtn1Click and Button1Click take their archive and folder
        // from; an early return or an exception leaves the previous page in place.
        m_paginaMes = p;
        return p;
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Gerar PDF / XML"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// Writes one receipt's PDF and XML to disk and returns the XML's path, which is what goes into the
// archive. Any failure is thrown with the receipt's number, and BitBtn1Click then stops the
// closing. The caller must have checked m_dm.
QString TGestaoNFCe::ExportarNFCeDoMes(const TNFCeDoMes& n)
{
    TFiscNFeDANFCeFortesA4& a4 = m_dm->FiscNFeDANFCeFortesA41;
    a4.MostraPreview = false;
    a4.MostraStatus = false;
    // The destructor runs on each exit, exceptions included, so the shared A4 layout is not left
    // silent or marked as cancelled for later prints. It sets fixed values and does not restore
    // earlier ones.
    struct Restaura
    {
        TFiscNFeDANFCeFortesA4& a;
        ~Restaura()
        {
            a.MostraPreview = true;
            a.MostraStatus = true;
            a.Cancelada = false;
        }
    } restaura{a4};
    if (n.Xml.trimmed().isEmpty())
        throw ENFCeGestao(QStringLiteral("ERRO XML não encontrado NFCe.") + QString::number(n.Numero));
    TNotasFiscais& notas = m_dm->FiscNFe.NotasFiscais();
    notas.Clear();
    // The && is evaluated before the conditional: a cancelled receipt uses its cancellation XML
    // when there is one, and otherwise its original XML, like an authorised receipt.
    const QString xml =
        n.Situacao == QLatin1String("C") && !n.XmlCancelamento.trimmed().isEmpty() ? n.XmlCancelamento : n.Xml;
    try {
        if (!notas.LoadFromString(xml)) throw ENFCeGestao(QStringLiteral("XML sem NFC-e."));
    } catch (const EFiscException& e) {
        // The engine's message alone would not say which of the month's receipts failed, so the
        // number is added.
        throw ENFCeGestao(QStringLiteral("NFC-e nº%1: %2").arg(n.Numero).arg(e.Message()));
    }
    NotaFiscal& nota = notas[0];
    // The files are named after the document's key: one that is not a key never enters a path.
    if (!ChaveAcessoValida(nota.NumID()))
        throw ENFCeGestao(QStringLiteral("NFC-e nº%1: chave de acesso inválida no XML.").arg(n.Numero));
    m_dm->FiscNFe.SetDANFE(&a4);
    a4.Cancelada = n.Situacao == QLatin1String("C");
    // The layout receives one federal figure, so the tax on imports is added to it: 1.20 federal
    // and 0.30 import are passed as 1.50.
    a4.vTribFed = n.TribFed + n.TribImp;
    a4.vTribEst = n.TribEst;
    a4.vTribMun = n.TribMun;
    // The folder has to be set before the print, because ImprimirPDF writes to it and
    // ArquivoPDFNota is then asked for the same file.
    a4.SetPathPDF(m_dm->Parametros().TextoConfig(QStringLiteral("PATHPDF")).trimmed());
    notas.ImprimirPDF();
    const QString pdf = a4.ArquivoPDFNota(nota.NFe());
    if (!QFile::exists(pdf)) throw ENFCeGestao(QStringLiteral("O PDF da NFC-e nº%1 não foi gravado.").arg(n.Numero));
    const QString arquivo = nota.CalcularNomeArquivoCompleto();
    // Both the result and the file's presence are required, since CompactarXML later opens this
    // path by name.
    if (!nota.GravarXML(arquivo) || !QFile::exists(arquivo))
        throw ENFCeGestao(QStringLiteral("O XML da NFC-e nº%1 não foi gravado: %2").arg(n.Numero).arg(arquivo));
    return arquivo;
}

// Builds the archive under a temporary name and swaps it in at the end, so a failure while writing
// does not leave a half-written file under the final name. Every failure is thrown.
void TGestaoNFCe::CompactarXML(const QStringList& arquivos, const QString& arquivo)
{
    const QString temporario = arquivo + QStringLiteral(".tmp");
    // Clears what an interrupted earlier run may have left under the temporary name.
    QFile::remove(temporario);
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw ENFCeGestao(QStringLiteral("Não foi possível criar a pasta de %1").arg(arquivo));
    if (arquivos.isEmpty()) {
        // libzip writes no file for an archive without entries: the empty archive's directory end.
        QFile f(temporario);
        const QByteArray vazio = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
        if (!f.open(QIODevice::WriteOnly) || f.write(vazio) != vazio.size())
            throw ENFCeGestao(QStringLiteral("Não foi possível gravar %1").arg(arquivo));
        f.close();
    } else {
        int erro = 0;
        zip_t* z = zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
        if (!z) throw ENFCeGestao(QStringLiteral("Não foi possível criar %1").arg(arquivo));
        // Always throws, which the checks below depend on: no code after a call to it runs.
        // zip_discard frees the handle without writing, so the handle must not be used afterwards.
        const auto falhar = [&](const QString& texto) {
            zip_discard(z);
            QFile::remove(temporario);
            throw ENFCeGestao(texto);
        };
        for (const QString& a : arquivos) {
            // The source only refers to the file; libzip reads the contents during zip_close. The
            // XML files must therefore stay on disk until then.
            zip_source_t* s = zip_source_file(z, QFile::encodeName(a).constData(), 0, -1);
            if (!s) falhar(QStringLiteral("Não foi possível ler %1").arg(a));
            const QByteArray nome = QFileInfo(a).fileName().toUtf8();
            // Entries carry the bare file name without folders. No overwrite flag is given, so two
            // files with the same name make the second add fail. On success the archive owns the
            // source; on failure it is still ours, hence the free below.
            const zip_int64_t i = zip_file_add(z, nome.constData(), s, ZIP_FL_ENC_UTF_8);
            if (i < 0) {
                zip_source_free(s);
                falhar(QStringLiteral("Não foi possível compactar %1").arg(a));
            }
            // Level 0 here asks for deflate's default level, not for no compression.
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 0);
        }
        // This is where the archive is really written, so read errors and a full disk surface
        // here. A failed close leaves the handle open, which is why falhar may still discard it.
        if (zip_close(z) != 0) {
            // The message is copied first because its text belongs to the handle that falhar
            // frees.
            const QString texto = QString::fromUtf8(zip_strerror(z));
            falhar(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, texto));
        }
    }
    // QFile::rename does not replace an existing file, so the old archive has to go first.
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo)) {
        QFile::remove(temporario);
        throw ENFCeGestao(QStringLiteral("Não foi possível gravar %1").arg(arquivo));
    }
}

// Runs the month's closing: checks the period and the pending receipts, exports each receipt, then
// builds the PDF list and the archive. Returns true only when the archive is in place; nothing is
// mailed from here.
bool TGestaoNFCe::BitBtn1Click(const std::function<void(int, int)>& progresso)
{
    const QDate ini = Filtro.inicio, fim = Filtro.fim;
    // The period must lie within one calendar month, as the archive is named after one. 1 to 31
    // March passes; 15 March to 14 April does not, nor does March of one year to March of the
    // next.
    if (!ini.isValid() || !fim.isValid() || ini.year() != fim.year() || ini.month() != fim.month()) {
        TDialogo::Mensagem(QStringLiteral("Período Inválido"));
        return false;
    }
    if (!m_dm) return false;
    // Emptied before any work, so the paths from an earlier closing cannot enter this archive.
    m_xmlsFechamento.clear();
    try {
        // A page already prepared for the same month is reused; otherwise btnPDFClick makes it,
        // and its refusal ends the closing here, already explained to the user.
        if (m_paginaMes.Arquivo.isEmpty() || m_paginaMes.Mes != mesDe(ini)) {
            const std::optional<TPaginaMesNFCe> p = btnPDFClick();
            if (!p) return false;
        }
        // One receipt still in duplicity, recorded or offline (D, G, O) blocks the closing, since
        // its final status is open. The search covers the filtered days, not the whole month.
        const QSqlRecord pendente =
            Primeira(m_dados.Conexao(),
                     QStringLiteral("SELECT FIRST 1 NUMERO FROM NFCE_MASTER WHERE FKEMPRESA = ? AND SITUACAO IN "
                                    "('D','G','O') AND DATA_EMISSAO BETWEEN ? AND ? ORDER BY NUMERO"),
                     {m_dados.idEmpresa, ini, fim});
        if (!pendente.isEmpty()) {
            TDialogo::Mensagem(QStringLiteral("Existem NFC-E com DUPLICIDADE, GRAVADO E/OU OFFLINE!\nNão à Possivel "
                                              "Continuar!"));
            return false;
        }
        // An archive of an earlier closing of this month is never left to be mailed for this one.
        QFile::remove(m_paginaMes.Arquivo);
        m_dm->ConfiguraNFe(QStringLiteral("NFCe"));
        m_dm->ImpressoraA4NFCe(QStringLiteral("NFCe"));
        // Only authorised and cancelled receipts are exported. The dates are those read on entry,
        // so a filter change during the run does not alter the selection.
        QSqlQuery q = Executa(m_dados.Conexao(),
                              QStringLiteral("SELECT NUMERO, DATA_EMISSAO, CHAVE, TRIB_FED, TRIB_EST, TRIB_MUN, "
                                             "TRIB_IMP, SITUACAO, SERIE, XML, XML_CANCELAMENTO, TOTAL FROM NFCE_MASTER "
                                             "WHERE FKEMPRESA = ? AND SITUACAO IN ('T','C') AND DATA_EMISSAO BETWEEN ? "
                                             "AND ? ORDER BY NUMERO"),
                              {m_dados.idEmpresa, ini, fim});
        // The rows are copied out and the query is finished before the export begins, so no cursor
        // stays open during the slow file work.
        QVector<TNFCeDoMes> notas;
        while (q.next()) {
            const QSqlRecord r = q.record();
            TNFCeDoMes n;
            n.Numero = Inteiro(r, "NUMERO");
            n.DataEmissao = r.value(QStringLiteral("DATA_EMISSAO")).toDate();
            n.Chave = Texto(r, "CHAVE");
            n.TribFed = Dinheiro(r, "TRIB_FED");
            n.TribEst = Dinheiro(r, "TRIB_EST");
            n.TribMun = Dinheiro(r, "TRIB_MUN");
            n.TribImp = Dinheiro(r, "TRIB_IMP");
            n.Situacao = Texto(r, "SITUACAO");
            n.Serie = Texto(r, "SERIE");
            n.Xml = r.value(QStringLiteral("XML")).toString();
            n.XmlCancelamento = r.value(QStringLiteral("XML_CANCELAMENTO")).toString();
            n.Total = Dinheiro(r, "TOTAL");
            notas.push_back(n);
        }
        q.finish();
        // The first receipt that fails ends the run by exception. The old archive is already gone
        // by then, so Button1Click finds no file to mail.
        for (int i = 0; i < notas.size(); ++i) {
            m_xmlsFechamento << ExportarNFCeDoMes(notas[i]);
            // The count starts at 1: three receipts report 1 of 3, 2 of 3 and 3 of 3. A month
            // without receipts reports nothing and still gets an empty archive.
            if (progresso) progresso(i + 1, int(notas.size()));
        }
        GerarListaPDF(m_paginaMes.PastaRelatorio);
        CompactarXML(m_xmlsFechamento, m_paginaMes.Arquivo);
        TLog::Info(kModulo, QStringLiteral("fechamento do mes"),
                   m_paginaMes.Mes + QStringLiteral(" | ") + QString::number(m_xmlsFechamento.size()) +
                       QStringLiteral(" XML"));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Gerar PDF / XML"), QString::fromUtf8(e.what()));
        return false;
    }
    TDialogo::Informar(QStringLiteral("Gerar PDF / XML"), QStringLiteral("Compactação concluída!"));
    return true;
}

bool TGestaoNFCe::Button1Click(const QString& email, const std::function<void(int)>& progresso)
{
    if (email.trimmed().isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Informe E-mail do Contador!"));
        return false;
    }
    // The mail needs the archive from BitBtn1Click. A page that was prepared but never closed, or
    // whose closing failed after the old file was removed, stops here.
    if (m_paginaMes.Arquivo.isEmpty() || !QFile::exists(m_paginaMes.Arquivo)) {
        TDialogo::Mensagem(QStringLiteral("Arquivo não existe"));
        return false;
    }
    try {
        // The PDF list is generated again at each sending, and its path becomes the second
        // attachment.
        const QString lista = GerarListaPDF(m_paginaMes.PastaRelatorio);
        EnviarEmailContador(email, m_paginaMes.Arquivo, lista, progresso);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Enviar E-mail"), QString::fromUtf8(e.what()));
        return false;
    }
    TDialogo::Informar(QStringLiteral("Enviar E-mail"), QStringLiteral("E-mail Enviado Com Sucesso!"));
    return true;
}

// Assembles the message on this thread and sends it on a pool thread, returning only once the send
// has ended. Progress goes 1 at the start, 2 when the worker begins and 3 on success only; a send
// error is rethrown here for Button1Click to show.
void TGestaoNFCe::EnviarEmailContador(const QString& email, const QString& arquivo, const QString& listaPdf,
                                      const std::function<void(int)>& progresso)
{
    if (progresso) progresso(1);
    TFiscMailSMTP mail;
    mail.Clear();
    TEmailSMTP::Configurar(mail.Servidor, m_dados);
    mail.Servidor.FromName = m_dados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed();
    mail.Servidor.IsHTML = false;
    mail.Servidor.ReadingConfirmation = false;
    mail.Servidor.Attempts = 3;
    mail.SetSubject(QStringLiteral("XML E DANFE NFC-e REF.") + mesDe(Filtro.inicio));
    mail.AddAddress(email.trimmed().toLower());
    mail.SetAltBody(QStringLiteral("SEGUE EM ANEXO ARQUIVOS DE NF-E"));
    mail.AddAttachmentFile(arquivo);
    mail.AddAttachmentFile(listaPdf);
    // Everything that needs the database or the screen is read before this point. The worker gets
    // only the finished message and the shared state, so it never touches m_dados.
    auto mensagem = std::make_shared<TMailSMTP>(mail.Montar());

    // The send runs on a worker; this thread keeps painting (no user input) until it ends.
    struct Estado
    {
        // The worker writes erro first and then sets fim; this thread reads erro only after seeing
        // fim true. That order is what makes the plain string usable across threads.
        std::atomic<bool> fim{false};
        QString erro;
    };
    // Shared ownership keeps the state alive for whichever side finishes last, including a queued
    // callback that runs after this method has returned.
    auto estado = std::make_shared<Estado>();
    QEventLoop laco;
    // The loop lives on this stack, so a late callback may find it gone; the guarded pointer is
    // then null and quit is skipped.
    QPointer<QEventLoop> pLaco(&laco);
    std::function<void(int)> passo = progresso;
    QThreadPool::globalInstance()->start([mensagem, estado, pLaco, passo] {
        // The progress callback is queued to the application's thread, because it may touch
        // widgets and must not run on the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [passo] {
                if (passo) passo(2);
            },
            Qt::QueuedConnection);
        try {
            mensagem->Send();
        } catch (const std::exception& e) {
            // An exception must not leave the worker's function, so its text is carried over in
            // the shared state and thrown again on the waiting thread.
            estado->erro = QString::fromUtf8(e.what());
        }
        estado->fim = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pLaco, passo, estado] {
                if (passo && estado->erro.isEmpty()) passo(3);
                if (pLaco) pLaco->quit();
            },
            Qt::QueuedConnection);
    });
    // If the worker has already finished, the loop is not entered at all.
    if (!estado->fim) laco.exec(QEventLoop::ExcludeUserInputEvents);
    // A quit queued before the loop started still arrives; the flag settles it.
    while (!estado->fim) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // One last pass gives callbacks still in the queue, such as the final progress step, a chance
    // to run before the result is reported.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!estado->erro.isEmpty()) throw ENFCeGestao(estado->erro);
    TLog::Info(kModulo, QStringLiteral("e-mail do contador"), mesDe(Filtro.inicio));
}
