/*
 * Supplies the query, the filters and the PDF opening for the list of issued boletos, apart from
 * any window. Configurar sets the base statement, and Filtros adds conditions with bound values on
 * its BG alias. AbrirPdf runs on its own: it tests the stored path step by step and hands the
 * resolved file to the system opener only when all tests pass.
 */
#include "backoffice/finance/boleto/ConsultaGerenciador.h"

#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "common/integracao/Programas.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QStringList TConsultaGerenciador::Status()
{
    // The order follows the enum, since the chosen index is compared with RegistradoOnline and
    // SemStatus in Filtros.
    return {QStringLiteral("Todos"), QStringLiteral("Registrado online"), QStringLiteral("Sem status (CNAB/NFe)")};
}

void TConsultaGerenciador::Configurar(TConsultaDefault& c)
{
    c.FTabelaNome = QStringLiteral("BOLETO_GERENCIADOR");
    c.FTabelaCpChave = QStringLiteral("CODIGO");
    // The NF-e link is tested first, so a boleto with both links shows "Fatura NFe". WHERE 1 = 1
    // gives added conditions a clause to extend.
    c.FSQLPadrao = QStringLiteral(
        "SELECT BG.*, CASE WHEN COALESCE(BG.FK_NFE_FATURA, 0) > 0 THEN 'Fatura NFe' "
        "WHEN COALESCE(BG.FK_CRECEBER, 0) > 0 THEN 'Contas a Receber' ELSE 'Outros' END AS ORIGEM "
        "FROM BOLETO_GERENCIADOR BG WHERE 1 = 1");
    c.FSQLOrdem = QStringLiteral("ORDER BY BG.CODIGO DESC");
}

void TConsultaGerenciador::Filtros(TParametrosSelecao& p, const TFiltroGerenciador& f)
{
    // The register has no company column: a boleto belongs to the company of its receivable or of
    // its NF-e; one with neither is everyone's.
    p.Add(QStringLiteral("(COALESCE(BG.FK_CRECEBER, 0) = 0 OR EXISTS (SELECT 1 FROM CRECEBER R WHERE R.CODIGO = "
                         "BG.FK_CRECEBER AND R.FKEMPRESA = ?))"),
          {f.empresa});
    // Both company conditions apply together: a boleto linked to a receivable and to an NF-e has
    // to match the company in both.
    p.Add(QStringLiteral("(COALESCE(BG.FK_NFE_FATURA, 0) = 0 OR EXISTS (SELECT 1 FROM NFE_FATURA F JOIN NFE_MASTER N "
                         "ON N.CODIGO = F.FKNFE WHERE F.CODIGO = BG.FK_NFE_FATURA AND N.FKEMPRESA = ?))"),
          {f.empresa});
    // The period counts only when both dates are valid; one date alone filters nothing.
    if (f.inicio.isValid() && f.fim.isValid())
        p.Add(QStringLiteral("BG.DATA_PROCESSAMENTO BETWEEN ? AND ?"), {f.inicio, f.fim});
    if (f.status == RegistradoOnline) p.Add(QStringLiteral("BG.STATUS = 'REGISTRADO'"));
    // Null, empty and blank-filled statuses are all treated as having no status.
    if (f.status == SemStatus) p.Add(QStringLiteral("COALESCE(TRIM(BG.STATUS), '') = ''"));
    const QString t = f.texto.trimmed();
    // CONTAINING ignores case and has no wildcards, so a typed % is searched as it is.
    if (!t.isEmpty())
        p.Add(QStringLiteral("(BG.SACADO_NOME_SACADO CONTAINING ? OR BG.SACADO_CNPJCPF CONTAINING ? OR "
                             "BG.NUMERO_DOCUMENTO CONTAINING ? OR BG.NOSSO_NUMERO CONTAINING ?)"),
              {t, t, t, t});
}

TConsultaGerenciador::TAbertura TConsultaGerenciador::AbrirPdf(const QString& caminho, const QString& pastaPrograma,
                                                               QString& mensagem)
{
    const QString c = caminho.trimmed();
    if (c.isEmpty()) {
        mensagem = QStringLiteral("Este boleto não possui PDF gravado (emitido por impressão direta, sem geração de "
                                  "arquivo).");
        return TAbertura::SemPdf;
    }
    const QString recusa = QStringLiteral("Somente o PDF de um boleto, na pasta Boleto do sistema, pode ser aberto:\r\n") + c;
    const QFileInfo f(c);
    if (f.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        mensagem = recusa;
        TLog::Aviso(QStringLiteral("Boleto"), QStringLiteral("abertura recusada (não é PDF)"), c);
        return TAbertura::Recusado;
    }
    if (!f.exists()) {
        mensagem = QStringLiteral("O arquivo PDF não foi encontrado:\r\n") + c;
        return TAbertura::NaoEncontrado;
    }
    // Links and ".." resolved: only a regular file really inside the folder.
    const QString pasta = QFileInfo(QDir(pastaPrograma).filePath(QStringLiteral("Boleto"))).canonicalFilePath();
    const QString real = f.canonicalFilePath();
    // The slash after the folder matters: without it "Boleto2/x.pdf" would pass as being inside
    // "Boleto". canonicalFilePath is empty for a missing folder, which would reduce the prefix to
    // "/", hence the isEmpty test.
    if (!f.isFile() || pasta.isEmpty() || !real.startsWith(pasta + QLatin1Char('/'))) {
        mensagem = recusa;
        TLog::Aviso(QStringLiteral("Boleto"), QStringLiteral("abertura recusada (fora da pasta Boleto)"), c);
        return TAbertura::Recusado;
    }
    // The resolved path that was checked is the one opened, not the stored text.
    if (!TServico<TAbridorUrl>::Atual().Abrir(QUrl::fromLocalFile(real))) {
        mensagem = QStringLiteral("Não foi possível abrir o arquivo:\r\n") + real;
        return TAbertura::Falhou;
    }
    return TAbertura::Aberto;
}
