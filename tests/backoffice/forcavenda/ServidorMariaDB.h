#pragma once
// A MariaDB server of the test program's own: made in a temporary folder (mariadb-install-db),
// started as a child on 127.0.0.1 on a free port when a test first asks for it, with the database
// "forca", its user (password login, rights on the app's six tables only) and the tables of
// app-forcavenda.sql; stopped by its pid and removed when the program ends (a GoogleTest global
// environment). Without the server's programs every test fails naming the package to install.
#include "backoffice/forcavenda/DadosWeb.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class ServidorMariaDB : public ::testing::Environment
{
public:
    static ServidorMariaDB& Instancia();

    // Starts the server once; false with the reason when it cannot.
    bool Garantir(QString* erro);
    void TearDown() override;

    int Porta() const { return m_porta; }
    // The app user's settings (127.0.0.1, the port, "forca", its password).
    TConfigApp Config() const;
    static QString SenhaApp() { return QStringLiteral("Forca-Senha#1"); }
    static QString UsuarioApp() { return QStringLiteral("forca"); }

    // Drops and creates the app's tables again (empty).
    void RecriarTabelas();
    // A statement as the server's administrator on the app's database; raises on failure.
    QSqlQuery Root(const QString& sql, const QVariantList& params = {});
    // First column of the first row (invalid when none).
    QVariant ValorRoot(const QString& sql, const QVariantList& params = {});

private:
    QSqlDatabase raiz();
    bool iniciar(QString* erro);

    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<QProcess> m_servidor;
    int m_porta = 0;
    bool m_pronto = false;
    QString m_falha;
};

// A port on 127.0.0.1 that nothing listens on (taken and released).
int PortaLivre();

} // namespace testsupport
